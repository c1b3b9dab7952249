/*
 * Carries a colour across the profile connection space, as three 16-bit words, between the two
 * halves of a transform. CalcEvaluator works in floating point, folds the absolute scaling or the
 * black-point compensation into a matrix and an offset, and selects the member function that Eval
 * then runs. A null evaluator means there is no step to run, so HasEvaluator must be true before
 * Eval is called. DetectBlackPoint finds the blacks that the compensation needs, mostly by running
 * a single pixel through small transforms.
 */
#include "cmm/Conversion.h"

#include <cmath>
#include <utility>

#include <QtGlobal>

#include "cmm/ColorFormat.h"
#include "cmm/InternalProcessing.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"

namespace Nemro::CMM {

namespace {

inline uint16_t Clamp16(int32_t v)
{
    return v < 0 ? uint16_t(0) : v > 65535 ? uint16_t(65535) : uint16_t(v);
}

// q / d, or 1 when the quotient does not exist (a zero or broken divisor from profile data).
inline float SafeRatio(float q, float d)
{
    const float r = q / d;
    return std::isfinite(r) && d != 0.0f ? r : 1.0f;
}

// Absolute colorimetric scaling between the two media whites as the connection space sees them.
mat33real_t AbsoluteCoefficients(sCIEXYZ const& inWhite, mat33real_t const& inAdaptation, sCIEXYZ const& outWhite,
                                 mat33real_t const& outAdaptation, float adaptationState)
{
    const sCIEXYZ a = inAdaptation * inWhite;
    const sCIEXYZ b = outAdaptation * outWhite;
    const mat33real_t S = mat33real_t::Diagonal(SafeRatio(a.X, b.X), SafeRatio(a.Y, b.Y), SafeRatio(a.Z, b.Z));
    // The state acts as a switch: exactly 1 keeps the plain scaling, and every other value, 0.5 as
    // much as 0, takes the path through both adaptation matrices.
    if (adaptationState == 1.0f) return S;
    mat33real_t inv = mat33real_t::Identity();
    inAdaptation.InverseTo(inv);
    return (inv * S) * outAdaptation;
}

// Black-point compensation: a per-component scaling that maps the input black onto the output
// black and keeps the illuminant fixed. A component whose input black equals the illuminant has
// no such scaling and is left unchanged.
void CompensationCoefficients(sCIEXYZ const& inBlack, sCIEXYZ const& inWhite, sCIEXYZ const& inIlluminant,
                              sCIEXYZ const& outBlack, sCIEXYZ const& outWhite, sCIEXYZ const& outIlluminant,
                              mat33real_t& m, vec3real_t& o)
{
    sCIEXYZ rin = inBlack, rout = outBlack;
    AdaptToIlluminant(rin, inWhite, inIlluminant, inBlack);
    AdaptToIlluminant(rout, outWhite, outIlluminant, outBlack);
    const float Rin[3] = {rin.X, rin.Y, rin.Z}, Rout[3] = {rout.X, rout.Y, rout.Z};
    const float Iin[3] = {inIlluminant.X, inIlluminant.Y, inIlluminant.Z};
    const float Iout[3] = {outIlluminant.X, outIlluminant.Y, outIlluminant.Z};
    m = mat33real_t::Identity();
    o = vec3real_t();
    for (int k = 0; k < 3; ++k) {
        // With both illuminants 1, an input black of 0.01 and an output black of 0.004: t = -0.99,
        // scale = 1.00606 and shift = -0.00606. Then 0.01 maps to 0.004 and 1 stays 1.
        const float t = Rin[k] - Iin[k];
        const float scale = (Rout[k] - Iout[k]) / t;
        const float shift = -Iout[k] * (Rout[k] - Rin[k]) / t;
        if (t == 0.0f || !std::isfinite(scale) || !std::isfinite(shift)) continue;
        m[k][k] = scale;
        o[k] = shift;
    }
}

// The tolerance is below one 15.16 step (about 0.000015). The negated comparisons make a NaN fail
// the test, so a broken matrix is not mistaken for identity.
bool NearIdentity(mat33real_t const& m, vec3real_t const& o)
{
    for (int r = 0; r < 3; ++r) {
        if (!(std::fabs(o[r]) <= 1e-5f)) return false;
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(m[r][c] - (r == c ? 1.0f : 0.0f)) <= 1e-5f)) return false;
    }
    return true;
}

// Rounds to the nearest 15.16 value, halves away from zero: -0.00606 becomes -397. NaN and
// out-of-range values are caught before the cast, because converting them to int32_t is undefined
// behaviour.
int32_t FixedOffset(float v)
{
    float x = v * 65536.0f;
    x = x < 0.0f ? x - 0.5f : x + 0.5f;
    if (!(x == x)) return 0;
    if (x >= 2147483520.0f) return INT32_MAX;
    if (x <= -2147483648.0f) return INT32_MIN;
    return int32_t(x);
}

inline void LabFromXYZWords(unsigned short const* xyz, unsigned short* out)
{
    // Black is answered directly: lightness 0, with a and b at 0x8000, the neutral middle of their
    // range.
    if (xyz[0] == 0 && xyz[1] == 0 && xyz[2] == 0) {
        out[0] = 0;
        out[1] = out[2] = 0x8000;
        return;
    }
    sCIEXYZ x;
    x.SetFromFixed115(xyz);
    sCIELab lab;
    lab.Set(x);
    lab.ToFixed(out);
}

}  // namespace

void cConversion::swap(cConversion& other) noexcept
{
    std::swap(evaluator, other.evaluator);
    std::swap(matrix, other.matrix);
    std::swap(offset, other.offset);
}

// Rebuilds the step from scratch, so an earlier choice is lost even when the new one turns out to
// be empty. An input mode other than the two known ones ends the program through qFatal.
void cConversion::CalcEvaluator(bool absolute, eMode inMode, sCIEXYZ const& inBlack, sCIEXYZ const& inWhite,
                                sCIEXYZ const& inIlluminant, mat33real_t const& inAdaptation, eMode outMode,
                                sCIEXYZ const& outBlack, sCIEXYZ const& outWhite, sCIEXYZ const& outIlluminant,
                                mat33real_t const& outAdaptation, bool bpc, float adaptationState)
{
    evaluator = nullptr;
    mat33real_t m = mat33real_t::Identity();
    vec3real_t o;
    switch (inMode) {
    case LabRelative:
        FromLabRelLUT(absolute, inBlack, inWhite, inIlluminant, inAdaptation, outMode, outBlack, outWhite,
                      outIlluminant, outAdaptation, bpc, adaptationState, m, o);
        break;
    case XYZRelative:
        FromXYZRelLUT(absolute, inBlack, inWhite, inIlluminant, inAdaptation, outMode, outBlack, outWhite,
                      outIlluminant, outAdaptation, bpc, adaptationState, m, o);
        break;
    default:
        qFatal("(internal) phase error\n");
    }
    // Only the evaluators that return the encoding they received can be dropped for a
    // near-identity matrix. XYZ2Lab and Lab2XYZ must still re-encode the words. On this exit
    // matrix and offset keep their former values, which nothing reads while the evaluator is null.
    if ((evaluator == &cConversion::XYZ2XYZ || evaluator == &cConversion::Lab2XYZ2Lab) && NearIdentity(m, o)) {
        evaluator = nullptr;
        return;
    }
    matrix = m;
    for (int k = 0; k < 3; ++k) offset[k] = FixedOffset(o[k]);
}

// The absolute scaling takes precedence over black-point compensation, so the two are never
// combined. An unknown output mode leaves the evaluator null and m and o neutral.
void cConversion::FromXYZRelLUT(bool absolute, sCIEXYZ const& inBlack, sCIEXYZ const& inWhite,
                                sCIEXYZ const& inIlluminant, mat33real_t const& inAdaptation, eMode outMode,
                                sCIEXYZ const& outBlack, sCIEXYZ const& outWhite, sCIEXYZ const& outIlluminant,
                                mat33real_t const& outAdaptation, bool bpc, float adaptationState, mat33real_t& m,
                                vec3real_t& o)
{
    m = mat33real_t::Identity();
    o = vec3real_t();
    if (outMode != XYZRelative && outMode != LabRelative) return;
    if (absolute) m = AbsoluteCoefficients(inWhite, inAdaptation, outWhite, outAdaptation, adaptationState);
    else if (bpc)
        CompensationCoefficients(inBlack, inWhite, inIlluminant, outBlack, outWhite, outIlluminant, m, o);
    if (outMode == XYZRelative) evaluator = (absolute || bpc) ? &cConversion::XYZ2XYZ : nullptr;
    else evaluator = &cConversion::XYZ2Lab;
}

// Mirrors FromXYZRelLUT for Lab input. The matrix applies only to XYZ, so even Lab to Lab has to
// go through XYZ once there is a scaling to apply.
void cConversion::FromLabRelLUT(bool absolute, sCIEXYZ const& inBlack, sCIEXYZ const& inWhite,
                                sCIEXYZ const& inIlluminant, mat33real_t const& inAdaptation, eMode outMode,
                                sCIEXYZ const& outBlack, sCIEXYZ const& outWhite, sCIEXYZ const& outIlluminant,
                                mat33real_t const& outAdaptation, bool bpc, float adaptationState, mat33real_t& m,
                                vec3real_t& o)
{
    m = mat33real_t::Identity();
    o = vec3real_t();
    if (outMode != XYZRelative && outMode != LabRelative) return;
    if (absolute) m = AbsoluteCoefficients(inWhite, inAdaptation, outWhite, outAdaptation, adaptationState);
    else if (bpc)
        CompensationCoefficients(inBlack, inWhite, inIlluminant, outBlack, outWhite, outIlluminant, m, o);
    if (outMode == XYZRelative) evaluator = &cConversion::Lab2XYZ;
    else evaluator = (absolute || bpc) ? &cConversion::Lab2XYZ2Lab : nullptr;
}

// Doubling turns 1.15 into 15.16 (0x8000, which is 1.0, becomes 65536), and the final shift turns
// it back. The sum is taken in 64 bits because FixedOffset may return the int32_t limits; once
// halved it fits 32 bits again. With the scale 1.00606 and the offset -397, 65536 becomes 65933
// and then 65536, so 0x8000 comes out unchanged. Results outside 0 to 65535 are clamped, not
// wrapped.
void cConversion::XYZ2XYZ(unsigned short const* in, unsigned short* out) const
{
    vec3fixed_t v;
    for (int k = 0; k < 3; ++k) v[k] = int32_t(in[k]) * 2;
    const vec3fixed_t w = matrix * v;
    for (int k = 0; k < 3; ++k) out[k] = Clamp16(int32_t((int64_t(w[k]) + offset[k]) >> 1));
}

// The intermediate words go to a local array and the input is read before out is written, so in
// and out may be the same array. This holds for all four evaluators.
void cConversion::XYZ2Lab(unsigned short const* in, unsigned short* out) const
{
    unsigned short xyz[3];
    XYZ2XYZ(in, xyz);
    LabFromXYZWords(xyz, out);
}

void cConversion::Lab2XYZ(unsigned short const* in, unsigned short* out) const
{
    sCIELab lab;
    lab.SetFromFixed(in);
    sCIEXYZ x;
    x.Set(lab);
    unsigned short xyz[3];
    x.ToFixed115(xyz);
    XYZ2XYZ(xyz, out);
}

void cConversion::Lab2XYZ2Lab(unsigned short const* in, unsigned short* out) const
{
    unsigned short xyz[3];
    Lab2XYZ(in, xyz);
    LabFromXYZWords(xyz, out);
}

// ---- black-point detection -------------------------------------------------------------------

namespace {

constexpr unsigned kFloatLab = 0x40018;  // Lab, three float samples in CIE units
constexpr unsigned kCmyk16 = 0x80022;    // CMYK, four 16-bit samples

// Keeps only the lightness and limits it to 50, so a colour cast or a very light darkest colour
// cannot distort the compensation: (62, 5, -3) is treated as (50, 0, 0).
sCIEXYZ ClippedBlack(float const* lab)
{
    sCIELab l(lab[0] > 50.0f ? 50.0f : lab[0], 0.0f, 0.0f);
    sCIEXYZ xyz;
    xyz.Set(l);
    return xyz;
}

// The value adapted from D50 to the profile's media white; a media white that cannot be adapted
// to (a zero or broken point from the file) leaves the value as it is.
sCIEXYZ ToMediaWhite(sCIEXYZ const& v, cProfile const& profile)
{
    mat33real_t m;
    if (!AdaptationMatrix(m, D50XYZ(), profile.mediaWhitePoint, nullptr)) return v;
    return m * v;
}

// Measures the black end point of the profile's colour space as Lab. The result is zeroed first,
// so every failing return leaves (0, 0, 0).
bool DarkestColorant(sCIEXYZ& result, cProfile const& profile, icRenderingIntent intent, bool d50,
                     cProfile const* lab)
{
    result = sCIEXYZ(0.0f, 0.0f, 0.0f);
    unsigned short const* black = nullptr;
    const int n = EndPointsBySpace(profile.colorSpace, nullptr, &black);
    if (!profile.IsIntentSupported(intent, UsedAsInput) || n == 0) return false;
    // The input code describes n 16-bit samples, for example 26 for three channels and 34 for
    // four. Precalculation is turned off because sampling a whole grid for one pixel would be
    // wasted work.
    cXForm xform(&profile, unsigned(n) * 8 + 2, lab, kFloatLab, intent, XForm_NoPrecalc, nullptr,
                 icAbsoluteColorimetric);
    if (!xform.IsValid()) return false;
    float measured[3] = {0.0f, 0.0f, 0.0f};
    cInternalProcessing(&xform).Process(black, measured, 1);
    const sCIEXYZ xyz = ClippedBlack(measured);
    // An absolute measurement is returned as it is; the other intents are moved to the media white
    // unless the caller wants D50.
    result = (intent != icAbsoluteColorimetric && !d50) ? ToMediaWhite(xyz, profile) : xyz;
    return true;
}

// Sends Lab black through the perceptual intent to find the ink mix the profile itself chooses for
// it, then reads that mix back colorimetrically. This measures a black the profile really produces
// instead of assuming full coverage of all four inks.
bool PerceptualBlack(sCIEXYZ& result, cProfile const& profile, bool d50, cProfile const* lab)
{
    result = sCIEXYZ(0.0f, 0.0f, 0.0f);
    if (!profile.IsIntentSupported(icPerceptual, UsedAsInput)) return false;
    cXForm toDevice(lab, kFloatLab, &profile, kCmyk16, icPerceptual, XForm_NoPrecalc, nullptr,
                    icAbsoluteColorimetric);
    cXForm toLab(&profile, kCmyk16, lab, kFloatLab, icRelativeColorimetric, XForm_NoPrecalc, nullptr,
                 icAbsoluteColorimetric);
    if (!toDevice.IsValid() || !toLab.IsValid()) return false;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    unsigned short cmyk[4] = {0, 0, 0, 0};
    cInternalProcessing(&toDevice).Process(zero, cmyk, 1);
    float measured[3] = {0.0f, 0.0f, 0.0f};
    cInternalProcessing(&toLab).Process(cmyk, measured, 1);
    const sCIEXYZ xyz = ClippedBlack(measured);
    result = d50 ? xyz : ToMediaWhite(xyz, profile);
    return true;
}

}  // namespace

bool DetectBlackPoint(sCIEXYZ& result, cProfile const& profile, icRenderingIntent intent, bool d50,
                      cProfile const* lab)
{
    // The major version sits in the top byte, so 0x04200000 passes and 0x02400000 does not. For
    // these intents a table-based profile gets a fixed black without measuring, while a matrix
    // profile is measured with the relative colorimetric intent.
    if (profile.version >= 0x04000000 && (intent == icPerceptual || intent == icSaturation)) {
        if (profile.IsMatrixShaper()) return DarkestColorant(result, profile, icRelativeColorimetric, d50, lab);
        const sCIEXYZ fixed(0.00336f, 0.0034731f, 0.00287f);
        result = d50 ? fixed : ToMediaWhite(fixed, profile);
        return true;
    }
    if (intent == icRelativeColorimetric && profile.deviceClass == icSigOutputClass
        && profile.colorSpace == icSigCmykData)
        return PerceptualBlack(result, profile, d50, lab);
    return DarkestColorant(result, profile, intent, d50, lab);
}

}  // namespace Nemro::CMM
