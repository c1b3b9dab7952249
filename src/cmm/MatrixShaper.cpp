/*
 * Turns matrix-and-curve profiles into stages that convert three 16-bit channels at a time. The
 * static builders read curves and colorants from a profile, invert them where the direction
 * requires it, and pass them to a constructor. The constructor drops a matrix or curve set that
 * would change nothing, records what remains in flags, and lets CalcEvaluator pick the template
 * instance for exactly those parts. Eval then calls that instance through a member pointer, so a
 * stage must be built before it is evaluated.
 */
#include "cmm/MatrixShaper.h"

#include <cmath>
#include <utility>

#include <QtGlobal>

#include "cmm/GammaTable.h"
#include "cmm/Profile.h"

namespace Nemro::CMM {

namespace {

inline uint16_t ShaperClamp16(int32_t v)
{
    return v < 0 ? uint16_t(0) : v > 65535 ? uint16_t(65535) : uint16_t(v);
}

// The tolerance is below one 15.16 step (1/65536, about 1.5e-5). The negated comparison makes a
// NaN element count as not identity.
bool IsNearIdentity(mat33real_t const& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(m[r][c] - (r == c ? 1.0f : 0.0f)) <= 1e-5f)) return false;
    return true;
}

// True when the table lies within 3 of the identity ramp everywhere (an empty table too).
bool IsLinearTable(std::vector<uint16_t> const& t)
{
    const size_t n = t.size();
    if (n < 2) return true;
    for (size_t i = 0; i < n; ++i) {
        // The ramp value is rounded to nearest: with 3 entries the middle one is 32767.5 + 0.5 =
        // 32768, so 32765 to 32771 pass there.
        double x = double(i) * 65535.0 / double(n - 1);
        x = x < 0 ? x - 0.5 : x + 0.5;
        const uint16_t ramp = uint16_t(int64_t(x));
        if (std::abs(int(t[i]) - int(ramp)) >= 4) return false;
    }
    return true;
}

// The colorant matrix: columns red, green, blue; rows X, Y, Z.
bool ColorantMatrix(cProfile const& profile, mat33real_t& m)
{
    sCIEXYZTriple c;
    if (!profile.TakeColorants(c)) return false;
    sCIEXYZ const* cols[3] = {&c.Red, &c.Green, &c.Blue};
    for (int k = 0; k < 3; ++k) {
        m[0][k] = cols[k]->X;
        m[1][k] = cols[k]->Y;
        m[2][k] = cols[k]->Z;
    }
    // The values come from profile data, and an infinity or NaN has no fixed-point equivalent.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(m[r][k])) return false;
    return true;
}

// Copies the curves, so that callers can reverse them without touching the profile's own tags. On
// false, out may be partly filled.
bool TakeTRCs(cProfile const& profile, cGammaTable* out)
{
    const icTagSignature sigs[3] = {icSigRedTRCTag, icSigGreenTRCTag, icSigBlueTRCTag};
    for (int i = 0; i < 3; ++i) {
        const cGammaTable* t = profile.Tag<cGammaTable>(sigs[i]);
        if (!t) return false;
        out[i] = *t;
    }
    return true;
}

void ReverseKeepingLength(cGammaTable* curves)
{
    for (int i = 0; i < 3; ++i) {
        // Reversed into a separate table, because the source is still being read while the result
        // is written.
        cGammaTable r;
        curves[i].Reverse(r, int(curves[i].table.size()));
        curves[i] = r;
    }
}

}  // namespace

// Only the direction is taken from the caller; the With bits are set by what SetMatrix and
// TakeCurves actually keep. CalcEvaluator reads these bits and therefore comes last.
cMatrixShaper::cMatrixShaper(mat33real_t const& m, cGammaTable const* c, QFlags<eMtxShaper_Flags> direction)
    : flags(direction & (ToPCS | FromPCS))
{
    SetMatrix(m);
    if (TakeCurves(c, curves, curveParams)) flags |= WithCurves;
    CalcEvaluator();
}

// Input curves that are not linear need both direction bits, otherwise CalcEvaluator ends the
// program.
cMatrixShaper::cMatrixShaper(mat33real_t const& m, cGammaTable const* in, cGammaTable const* out,
                             QFlags<eMtxShaper_Flags> direction)
    : flags(direction & (ToPCS | FromPCS))
{
    SetMatrix(m);
    if (TakeCurves(out, curves, curveParams)) flags |= WithCurves;
    if (TakeCurves(in, inputCurves, inputCurveParams)) flags |= WithInputCurves;
    CalcEvaluator();
}

void cMatrixShaper::swap(cMatrixShaper& o) noexcept
{
    std::swap(flags, o.flags);
    std::swap(matrix, o.matrix);
    for (int i = 0; i < 3; ++i) {
        std::swap(curveParams[i], o.curveParams[i]);
        curves[i].swap(o.curves[i]);
        std::swap(inputCurveParams[i], o.inputCurveParams[i]);
        inputCurves[i].swap(o.inputCurves[i]);
    }
    std::swap(evaluator, o.evaluator);
}

void cMatrixShaper::SetMatrix(mat33real_t const& m)
{
    // Snapping to the exact identity leaves WithMatrix clear, and the evaluators then skip the
    // multiplication.
    if (IsNearIdentity(m)) {
        matrix = mat33fixed_t::Identity();
    } else {
        matrix = m;
        flags |= WithMatrix;
    }
}

// Returns whether the curves are needed. The decision covers all three channels together, since
// one flag stands for the whole set: a single non-linear channel keeps the other two as well.
bool cMatrixShaper::TakeCurves(cGammaTable const* src, std::vector<uint16_t>* dst, cLinearIpol1D* params)
{
    if (!src) return false;
    bool linear = true;
    for (int i = 0; i < 3; ++i) {
        dst[i] = src[i].table;
        // A single entry is a constant curve; two equal entries interpolate the same.
        if (dst[i].size() == 1) dst[i].push_back(dst[i][0]);
        linear = linear && IsLinearTable(dst[i]);
    }
    if (linear) {
        for (int i = 0; i < 3; ++i) {
            dst[i].clear();
            params[i] = cLinearIpol1D();
        }
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // An empty table among non-linear ones is the identity ramp.
        if (dst[i].empty()) dst[i] = {0, 65535};
        // Every table has at least two entries by now; the filled-in ramp {0, 65535} gives the
        // arguments 2 and 1.
        params[i] = cLinearIpol1D(int32_t(dst[i].size()), int32_t(dst[i].size()) - 1);
    }
    return true;
}

void cMatrixShaper::CalcEvaluator()
{
    const unsigned f = unsigned(flags);
    if ((f & ToPCS) && (f & FromPCS)) {
        static const Evaluator none[8] = {
            &cMatrixShaper::Eval_NonePCS<Int2Type<0>>, &cMatrixShaper::Eval_NonePCS<Int2Type<1>>,
            &cMatrixShaper::Eval_NonePCS<Int2Type<2>>, &cMatrixShaper::Eval_NonePCS<Int2Type<3>>,
            &cMatrixShaper::Eval_NonePCS<Int2Type<4>>, &cMatrixShaper::Eval_NonePCS<Int2Type<5>>,
            &cMatrixShaper::Eval_NonePCS<Int2Type<6>>, &cMatrixShaper::Eval_NonePCS<Int2Type<7>>,
        };
        // The three With bits are the lowest ones, so they serve directly as the table index:
        // matrix plus output curves is 1 + 2 = 3.
        evaluator = none[f & 7];
        return;
    }
    // The one-way evaluators have no step for input curves, and their tables hold only four
    // entries.
    if (f & WithInputCurves) qFatal("Unexpected flag combination: %x\n", f);
    // A stage with neither direction bit also lands here and runs as connection space to device.
    if (!(f & ToPCS)) {
        static const Evaluator from[4] = {
            &cMatrixShaper::Eval_FromPCS<Int2Type<0>>, &cMatrixShaper::Eval_FromPCS<Int2Type<1>>,
            &cMatrixShaper::Eval_FromPCS<Int2Type<2>>, &cMatrixShaper::Eval_FromPCS<Int2Type<3>>,
        };
        evaluator = from[f & 3];
    } else {
        static const Evaluator to[4] = {
            &cMatrixShaper::Eval_ToPCS<Int2Type<0>>, &cMatrixShaper::Eval_ToPCS<Int2Type<1>>,
            &cMatrixShaper::Eval_ToPCS<Int2Type<2>>, &cMatrixShaper::Eval_ToPCS<Int2Type<3>>,
        };
        evaluator = to[f & 3];
    }
}

template <typename K>
void cMatrixShaper::Eval_ToPCS(unsigned short const* in, unsigned short* out) const
{
    constexpr int k = K::value;
    vec3fixed_t v;
    for (int i = 0; i < 3; ++i) {
        if constexpr ((k & WithCurves) != 0) v[i] = curveParams[i].Eval016To1516(in[i], curves[i].data());
        else v[i] = Widen016To1516(in[i]);
    }
    if constexpr ((k & WithMatrix) != 0) v = matrix * v;
    // Halving takes 15.16 to 1.15: 1.0 goes from 65536 to 32768. The matrix can leave the 16-bit
    // range, so 2.0 (131072) becomes 65536 and is clamped to 65535, and negative values become 0.
    for (int i = 0; i < 3; ++i) out[i] = ShaperClamp16(v[i] >> 1);
}

template <typename K>
void cMatrixShaper::Eval_FromPCS(unsigned short const* in, unsigned short* out) const
{
    constexpr int k = K::value;
    vec3fixed_t v;
    // Doubling takes 1.15 to 15.16: 32768 becomes 65536, which is 1.0. The largest input gives
    // 131070, well within 32 bits.
    for (int i = 0; i < 3; ++i) v[i] = int32_t(in[i]) * 2;
    if constexpr ((k & WithMatrix) != 0) v = matrix * v;
    for (int i = 0; i < 3; ++i) {
        // The curves are indexed by 16-bit values, so the matrix result is narrowed before the
        // lookup.
        const uint16_t t = Narrow1516To016(v[i]);
        if constexpr ((k & WithCurves) != 0) out[i] = curveParams[i].Eval016(t, curves[i].data());
        else out[i] = t;
    }
}

// Both matrices are already multiplied into one, so the connection-space value is never written
// out and is not rounded or clamped to 1.15 on the way.
template <typename K>
void cMatrixShaper::Eval_NonePCS(unsigned short const* in, unsigned short* out) const
{
    constexpr int k = K::value;
    vec3fixed_t v;
    for (int i = 0; i < 3; ++i) {
        if constexpr ((k & WithInputCurves) != 0)
            v[i] = inputCurveParams[i].Eval016To1516(in[i], inputCurves[i].data());
        else v[i] = Widen016To1516(in[i]);
    }
    if constexpr ((k & WithMatrix) != 0) v = matrix * v;
    for (int i = 0; i < 3; ++i) {
        const uint16_t t = Narrow1516To016(v[i]);
        if constexpr ((k & WithCurves) != 0) out[i] = curveParams[i].Eval016(t, curves[i].data());
        else out[i] = t;
    }
}

cMatrixShaper& cMatrixShaper::BuildToPCS(cProfile const& profile, cMatrixShaper& result)
{
    if (profile.colorSpace == icSigGrayData) return BuildGrayToPCS(profile, result);
    // Every builder fills a local stage and swaps it in at the end. If a tag is missing, the local
    // one is still empty, and result loses its former contents instead of keeping a stale stage.
    cMatrixShaper built;
    cGammaTable trc[3];
    mat33real_t m;
    if (TakeTRCs(profile, trc) && ColorantMatrix(profile, m)) built = cMatrixShaper(m, trc, ToPCS);
    result.swap(built);
    return result;
}

cMatrixShaper& cMatrixShaper::BuildFromPCS(cProfile const& profile, cMatrixShaper& result)
{
    if (profile.colorSpace == icSigGrayData) return BuildGrayFromPCS(profile, result);
    cMatrixShaper built;
    cGammaTable trc[3];
    mat33real_t m, inv;
    if (TakeTRCs(profile, trc)) {
        ReverseKeepingLength(trc);
        // Going back, the inverted matrix comes first and the reversed curves second. Colorants
        // without an inverse leave the stage empty.
        if (ColorantMatrix(profile, m) && m.InverseTo(inv)) built = cMatrixShaper(inv, trc, FromPCS);
    }
    result.swap(built);
    return result;
}

cMatrixShaper& cMatrixShaper::BuildNonePCS(cProfile const& input, cProfile const& output, cMatrixShaper& result)
{
    cMatrixShaper built;
    mat33real_t mIn, mOut, inv;
    cGammaTable trcIn[3], trcOut[3];
    if (ColorantMatrix(input, mIn) && ColorantMatrix(output, mOut) && mOut.InverseTo(inv)
        && TakeTRCs(input, trcIn) && TakeTRCs(output, trcOut)) {
        ReverseKeepingLength(trcOut);
        // Reads from right to left: input device to XYZ, then XYZ to output device. With equal
        // colorants the product is close to identity, and SetMatrix can drop it.
        built = cMatrixShaper(inv * mIn, trcIn, trcOut, ToPCS | FromPCS);
    }
    result.swap(built);
    return result;
}

cMatrixShaper& cMatrixShaper::BuildGrayToPCS(cProfile const& profile, cMatrixShaper& result)
{
    cMatrixShaper built;
    if (const cGammaTable* k = profile.Tag<cGammaTable>(icSigGrayTRCTag)) {
        cGammaTable c[3];
        if (profile.pcs == icSigLabData) k->FromLstarToXYZ(c);
        else c[0] = c[1] = c[2] = *k;
        const sCIEXYZ& w = profile.illuminant;
        mat33real_t m;
        // Each column carries a third of the white point, so equal values in the three channels
        // add up to the white scaled by the grey. With Y = 1 and 0.5 in each channel, Y is 3 * 0.5
        // / 3 = 0.5, stored as 16384.
        for (int k2 = 0; k2 < 3; ++k2) {
            m[0][k2] = w.X / 3.0f;
            m[1][k2] = w.Y / 3.0f;
            m[2][k2] = w.Z / 3.0f;
        }
        built = cMatrixShaper(m, c, ToPCS);
    }
    result.swap(built);
    return result;
}

cMatrixShaper& cMatrixShaper::BuildGrayFromPCS(cProfile const& profile, cMatrixShaper& result)
{
    cMatrixShaper built;
    const cGammaTable* k = profile.Tag<cGammaTable>(icSigGrayTRCTag);
    // The illuminant comes from the file; a luminance of zero (or a broken value) has no inverse.
    const float wy = profile.illuminant.Y;
    if (k && std::isfinite(wy) && std::fabs(wy) > 1e-6f) {
        cGammaTable c[3];
        if (profile.pcs == icSigLabData) k->FromLstarToXYZ(c);
        else c[0] = c[1] = c[2] = *k;
        ReverseKeepingLength(c);
        mat33real_t m;
        // Only the Y column is filled: provided the other elements are zero, each channel receives
        // Y / wy. With wy = 1, an input Y of 16384 is doubled to 32768, or 0.5, and then goes
        // through the reversed grey curve.
        for (int r = 0; r < 3; ++r) m[r][1] = 1.0f / wy;
        built = cMatrixShaper(m, c, FromPCS);
    }
    result.swap(built);
    return result;
}

}  // namespace Nemro::CMM
