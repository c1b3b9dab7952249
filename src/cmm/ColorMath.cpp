/*
 * Converts colours between XYZ, xyY and Lab, packs them into 16-bit samples, and builds the 3x3
 * matrices that lead from RGB primaries to XYZ and from one white to another. XYZ is on a scale
 * where white has Y = 1, and Lab is relative to D50. The matrix builders rest on InverseTo and
 * pass its refusal on as false, leaving their output as it was. Signature tables map ICC colour
 * spaces to engine codes, channel counts and end points. The last part names a white point, first
 * by known chromaticities and then by colour temperature.
 */
#include "cmm/ColorMath.h"

#include <cmath>
#include <vector>

#include <QtGlobal>

namespace Nemro::CMM {

namespace {

// Cube root of a positive float by range reduction to [0.125, 1) and a rational approximation.
float CubeRoot(float t)
{
    // Splits t into fr * 2^e and moves e mod 3 into the fraction, so that the remaining exponent
    // divides by 3 exactly. For t = 2: fr = 0.5, e = 2, r = -1, fr becomes 0.25 with cube root
    // 0.63, and the exponent (2 + 1) / 3 = 1 gives 1.26.
    int e = 0;
    float fr = std::frexp(t, &e);
    int r = e % 3;
    if (r > 0)
        r -= 3;
    fr = std::ldexp(fr, r);
    const double x = fr;
    const double p = (((45.2548339756803 * x + 192.2798368355061) * x + 119.16548242855816) * x
                      + 13.432501390862399) * x + 0.16361612265857542;
    const double q = (((14.808840932191346 * x + 151.97140510444356) * x + 168.52544141015682) * x
                      + 33.99059413502156) * x + 1.0;
    const float quotient = float(p / q);
    return std::ldexp(quotient, (e - r) / 3);
}

// The linear part meets the cube root at the threshold, where both are about 0.2069. It also takes
// zero and negative input, which CubeRoot cannot handle.
float LabF(float t)
{
    if (t <= 0.008856452f)
        return 7.787037f * t + 0.13793103f;
    return CubeRoot(t);
}

// Undoes LabF, branching at the value LabF has at its own threshold; 0.12841855 is 1/7.787037.
// Results below 0 are cut to 0, so XYZ made from Lab has no negative parts.
float LabFInverse(float t)
{
    if (t > 0.20689656f)
        return t * t * t;
    const float v = (t - 0.13793103f) * 0.12841855f;
    return v > 0.0f ? v : 0.0f;
}

// The value must already lie in 0 to 65535: callers clamp first and add 0.5 for rounding.
// Converting a float beyond the range of int is undefined.
unsigned short Truncate16(float v)
{
    return static_cast<unsigned short>(static_cast<int>(v));
}

} // namespace

// ---- sCIEXYZ -------------------------------------------------------------------------------

sCIEXYZ& sCIEXYZ::Set(sCIELab const& lab)
{
    if (lab.L < 0.0f) {
        X = Y = Z = 0.0f;
        return *this;
    }
    const float fy = (lab.L + 16.0f) / 116.0f;
    // 0.002 and 0.005 are 1/500 and 1/200, the inverse of the factors used for a and b in
    // sCIELab::Set. For L = 50, a = b = 0 each f is 66/116 = 0.569, so Y is about 0.184.
    const float fx = lab.a * 0.002f + fy;
    const float fz = fy - lab.b * 0.005f;
    X = LabFInverse(fx) * kD50_X;
    Y = LabFInverse(fy);
    Z = LabFInverse(fz) * kD50_Z;
    return *this;
}

sCIEXYZ& sCIEXYZ::Set(sCIExyY const& v)
{
    // A white point read from a file may have y = 0; it stands for no colour at all.
    if (v.y == 0.0f) {
        X = Y = Z = 0.0f;
        return *this;
    }
    // Scales the chromaticity until its y part equals Y. For x = 0.3127, y = 0.3291, Y = 1 this
    // gives X = 0.950 and Z = 1.088.
    X = v.x / v.y * v.Y;
    Y = v.Y;
    Z = (1.0f - v.x - v.y) / v.y * v.Y;
    return *this;
}

sCIEXYZ& sCIEXYZ::SetFromFixed115(unsigned short const* v)
{
    // 32768 stands for 1.0, so the largest sample, 65535, is just below 2.
    X = float(v[0]) / 32768.0f;
    Y = float(v[1]) / 32768.0f;
    Z = float(v[2]) / 32768.0f;
    return *this;
}

void sCIEXYZ::ToFixed115(unsigned short* v) const
{
    // A negative Y marks the whole colour as unusable, so X and Z are dropped with it.
    if (Y < 0.0f) {
        v[0] = v[1] = v[2] = 0;
        return;
    }
    const float c[3] = {X, Y, Z};
    for (int i = 0; i < 3; ++i) {
        // Written as a negation so that a value that is not a number also becomes 0 and never
        // reaches the integer conversion.
        if (!(c[i] >= 0.0f))
            v[i] = 0;
        else if (c[i] > 1.99996f)
            v[i] = 65535;
        else
            v[i] = Truncate16(c[i] * 32768.0f + 0.5f);
    }
}

// ---- sCIExyY -------------------------------------------------------------------------------

sCIExyY& sCIExyY::Set(sCIEXYZ const& v)
{
    const float s = v.X + v.Y + v.Z;
    // Black has no chromaticity; x = y = 0 avoids the division, and sCIEXYZ::Set turns y = 0 back
    // into black.
    if (s == 0.0f) {
        x = y = 0.0f;
    } else {
        x = v.X / s;
        y = v.Y / s;
    }
    Y = v.Y;
    return *this;
}

// Fits the CIE daylight locus with one cubic in 1/T for each half of the range. Outside 4000 to
// 25000 K it logs, returns false and leaves the members unchanged.
bool sCIExyY::SetWhitePointFromTemp(int kelvin)
{
    const float T = float(kelvin);
    const float T2 = T * T;
    const float T3 = T2 * T;
    float wx;
    if (kelvin >= 4000 && kelvin <= 7000) {
        wx = -4.607e9f / T3 + 2.9678e6f / T2 + 0.09911e3f / T + 0.244063f;
    } else if (kelvin >= 7001 && kelvin <= 25000) {
        wx = -2.0064e9f / T3 + 1.9018e6f / T2 + 0.24748e3f / T + 0.23704f;
    } else {
        qCritical("WhitePointFromTemp: invalid temperature\n");
        return false;
    }
    x = wx;
    // On the daylight locus y follows from x. 6504 K gives x of about 0.3127 and y of about
    // 0.3291.
    y = -3.0f * wx * wx + 2.87f * wx - 0.275f;
    Y = 1.0f;
    return true;
}

// ---- sCIELab -------------------------------------------------------------------------------

sCIELab& sCIELab::Set(sCIEXYZ const& v)
{
    // Values this close to zero become exact black. Otherwise a Y of -1e-6 would give L of about
    // -0.0009, and DeltaE and sCIEXYZ::Set treat a negative L as a special case.
    if (std::fabs(v.X) <= 1e-6f && std::fabs(v.Y) <= 1e-6f && std::fabs(v.Z) <= 1e-6f) {
        L = a = b = 0.0f;
        return *this;
    }
    const float fx = LabF(v.X / kD50_X);
    const float fy = LabF(v.Y);
    const float fz = LabF(v.Z / kD50_Z);
    L = 116.0f * fy - 16.0f;
    a = 500.0f * (fx - fy);
    b = 200.0f * (fy - fz);
    return *this;
}

sCIELab& sCIELab::SetFromFixed(unsigned short const* v)
{
    // The factor is 100/65280, so 0xFF00 is L = 100. For a and b, 0x8000 is 0 and one step is
    // 1/256.
    L = float(v[0]) * 0.0015318628f;
    a = float(v[1]) / 256.0f - 128.0f;
    b = float(v[2]) / 256.0f - 128.0f;
    return *this;
}

void sCIELab::ToFixed(unsigned short* v) const
{
    // The negated tests here and below send a value that is not a number to 0. L is capped at
    // 65280, the code of L = 100, not at 65535.
    if (!(L >= 0.0f))
        v[0] = 0;
    else if (L > 100.0f)
        v[0] = 65280;
    else
        v[0] = Truncate16(L * 652.8f + 0.5f);
    const float ab[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        if (!(ab[i] >= -128.0f))
            v[i + 1] = 0;
        else if (ab[i] > 127.9961f)
            v[i + 1] = 65535;
        else
            v[i + 1] = Truncate16((ab[i] + 128.0f) * 256.0f + 0.5f);
    }
}

// Plain Euclidean distance. A colour with negative L, or a or b beyond 200 either way, yields
// 65536, far above the distance of ordinary colours, so that it does not pass for a near match.
float sCIELab::DeltaE(sCIELab const& o) const
{
    auto out = [](float v) { return v < -200.0f || v > 200.0f; };
    if (L < 0.0f || o.L < 0.0f || out(a) || out(b) || out(o.a) || out(o.b))
        return 65536.0f;
    const float dL = L - o.L, da = a - o.a, db = b - o.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

// ---- matrices ------------------------------------------------------------------------------

mat33real_t mat33real_t::Identity()
{
    return Diagonal(1.0f, 1.0f, 1.0f);
}

mat33real_t mat33real_t::Diagonal(float a, float b, float c)
{
    // Only the diagonal is written; the zeros elsewhere come from default construction of the
    // matrix.
    mat33real_t r;
    r.m[0][0] = a;
    r.m[1][1] = b;
    r.m[2][2] = c;
    return r;
}

// Vectors are columns, so in A * B the right factor acts first. The product is collected in its
// own matrix, which makes m = B * m possible.
mat33real_t mat33real_t::operator*(mat33real_t const& o) const
{
    mat33real_t r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

vec3real_t mat33real_t::operator*(vec3real_t const& v) const
{
    vec3real_t r;
    for (int i = 0; i < 3; ++i)
        r.v[i] = m[i][0] * v.v[0] + m[i][1] * v.v[1] + m[i][2] * v.v[2];
    return r;
}

sCIEXYZ mat33real_t::operator*(sCIEXYZ const& v) const
{
    return sCIEXYZ(m[0][0] * v.X + m[0][1] * v.Y + m[0][2] * v.Z,
                   m[1][0] * v.X + m[1][1] * v.Y + m[1][2] * v.Z,
                   m[2][0] * v.X + m[2][1] * v.Y + m[2][2] * v.Z);
}

// Gauss-Jordan elimination: the steps that turn the copy into the identity turn `out` from the
// identity into the inverse. `out` is overwritten from the start, so after false it holds an
// unfinished result.
bool mat33real_t::InverseTo(mat33real_t& out) const
{
    mat33real_t a = *this;
    out = Identity();
    for (int j = 0; j < 3; ++j) {
        // The largest entry of the column becomes the pivot. This avoids dividing by a small
        // number and lets matrices with a zero on the diagonal be inverted.
        int pivot = j;
        for (int i = j + 1; i < 3; ++i)
            if (std::fabs(a.m[i][j]) > std::fabs(a.m[pivot][j]))
                pivot = i;
        if (pivot != j) {
            for (int k = 0; k < 3; ++k) {
                std::swap(a.m[pivot][k], a.m[j][k]);
                std::swap(out.m[pivot][k], out.m[j][k]);
            }
        }
        // Also refuses a pivot that is not a number.
        if (!(std::fabs(a.m[j][j]) > 1e-6f))
            return false;
        const float inv = 1.0f / a.m[j][j];
        for (int k = 0; k < 3; ++k) {
            a.m[j][k] *= inv;
            out.m[j][k] *= inv;
        }
        // Clears the column above and below the pivot, so no back substitution is needed.
        for (int i = 0; i < 3; ++i) {
            if (i == j)
                continue;
            // Held in a variable because the loop below changes a.m[i][j] itself.
            const float f = a.m[i][j];
            for (int k = 0; k < 3; ++k) {
                a.m[i][k] -= f * a.m[j][k];
                out.m[i][k] -= f * out.m[j][k];
            }
        }
    }
    return true;
}

sCIEXYZ D50XYZ()
{
    return sCIEXYZ(kD50_X, kD50_Y, kD50_Z);
}

mat33real_t const& BradfordMatrix()
{
    // Filled once on first use; the returned reference stays valid until the program ends.
    static const mat33real_t bradford = [] {
        mat33real_t b;
        const float v[3][3] = {{0.8951f, 0.2664f, -0.1614f}, {-0.7502f, 1.7135f, 0.0367f}, {0.0389f, -0.0685f, 1.0296f}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                b.m[i][j] = v[i][j];
        return b;
    }();
    return bradford;
}

// ---- colour spaces -------------------------------------------------------------------------

int ColorSpace_ICC2CMM(icColorSpaceSignature space)
{
    // These are the codes of bits 16-20 of the pixel format; the largest, 24, fits the five bits.
    // 0 means the space has no code. From six channels on, two signature families share a code.
    switch (uint32_t(space)) {
    case icSigXYZData: return 3;
    case icSigLabData: return 4;
    case icSigGrayData: return 5;
    case icSigRgbData: return 6;
    case icSigCmyData: return 7;
    case icSigCmykData: return 8;
    case icSigYCbCrData: return 9;
    case icSigLuvData: return 10;
    case icSigLuvKData: return 11;
    case icSigHsvData: return 12;
    case icSigHlsData: return 13;
    case icSigYxyData: return 14;
    case icSigMCH6Data: case icSig6colorData: return 15;
    case icSigMCH7Data: case icSig7colorData: return 16;
    case icSigMCH8Data: case icSig8colorData: return 17;
    case icSigMCH9Data: case icSig9colorData: return 18;
    case icSigMCHAData: case icSig10colorData: return 19;
    case icSigMCHBData: case icSig11colorData: return 20;
    case icSigMCHCData: case icSig12colorData: return 21;
    case icSigMCHDData: case icSig13colorData: return 22;
    case icSigMCHEData: case icSig14colorData: return 23;
    case icSigMCHFData: case icSig15colorData: return 24;
    default: return 0;
    }
}

// The default of 3 covers XYZ, Lab, RGB and the like, but also signatures not listed here, so a
// result of 3 does not show that the space is known.
int ChannelsOf(icColorSpaceSignature space)
{
    switch (uint32_t(space)) {
    case icSigGrayData: return 1;
    case icSig2colorData: return 2;
    case icSigCmykData: case icSig4colorData: case icSigLuvKData: return 4;
    case icSig5colorData: case icSigMCH5Data: return 5;
    case icSig6colorData: case icSigMCH6Data: return 6;
    case icSig7colorData: case icSigMCH7Data: return 7;
    case icSig8colorData: case icSigMCH8Data: return 8;
    case icSig9colorData: case icSigMCH9Data: return 9;
    case icSig10colorData: case icSigMCHAData: return 10;
    case icSig11colorData: case icSigMCHBData: return 11;
    case icSig12colorData: case icSigMCHCData: return 12;
    case icSig13colorData: case icSigMCHDData: return 13;
    case icSig14colorData: case icSigMCHEData: return 14;
    case icSig15colorData: case icSigMCHFData: return 15;
    default: return 3;
    }
}

// Returns the number of channels, or 0 for a space without end points, in which case the pointers
// are not written. Either pointer may be null. The arrays are static and belong to this function,
// so callers must not free them.
int EndPointsBySpace(icColorSpaceSignature space, unsigned short const** white, unsigned short const** black)
{
    static const unsigned short grayWhite[1] = {0xFFFF}, grayBlack[1] = {0};
    static const unsigned short rgbWhite[3] = {0xFFFF, 0xFFFF, 0xFFFF}, rgbBlack[3] = {0, 0, 0};
    // Ink spaces run the other way: white is no ink, black is full ink.
    static const unsigned short cmyWhite[3] = {0, 0, 0}, cmyBlack[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    static const unsigned short cmykWhite[4] = {0, 0, 0, 0}, cmykBlack[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    // White is L = 100 in the coding of sCIELab::ToFixed, and 0x8000 is the zero of a and b.
    static const unsigned short labWhite[3] = {0xFF00, 0x8000, 0x8000}, labBlack[3] = {0, 0x8000, 0x8000};

    unsigned short const* w = nullptr;
    unsigned short const* b = nullptr;
    int n = 0;
    switch (uint32_t(space)) {
    case icSigGrayData: w = grayWhite; b = grayBlack; n = 1; break;
    case icSigRgbData: w = rgbWhite; b = rgbBlack; n = 3; break;
    case icSigCmyData: w = cmyWhite; b = cmyBlack; n = 3; break;
    case icSigCmykData: w = cmykWhite; b = cmykBlack; n = 4; break;
    case icSigLabData: w = labWhite; b = labBlack; n = 3; break;
    default: return 0;
    }
    if (white)
        *white = w;
    if (black)
        *black = b;
    return n;
}

// ---- matrices of primaries and adaptation --------------------------------------------------

bool BuildRGB2XYZ_TransferMatrix(mat33real_t& out, sCIExyY const& white, sCIExyYTriple const& primaries)
{
    // Only chromaticities are read; the Y of the white and of the primaries plays no part, and the
    // result is for a white of Y = 1.
    const float xw = white.x, yw = white.y;
    const float xr = primaries.Red.x, yr = primaries.Red.y;
    const float xg = primaries.Green.x, yg = primaries.Green.y;
    const float xb = primaries.Blue.x, yb = primaries.Blue.y;
    // A white with y = 0 (possible in file data) has no luminance to normalise to.
    if (!(yw != 0.0f) || !std::isfinite(xw) || !std::isfinite(yw))
        return false;

    // Each column holds x, y and z = 1 - x - y of one primary.
    mat33real_t P;
    P.m[0][0] = xr; P.m[0][1] = xg; P.m[0][2] = xb;
    P.m[1][0] = yr; P.m[1][1] = yg; P.m[1][2] = yb;
    P.m[2][0] = 1.0f - xr - yr; P.m[2][1] = 1.0f - xg - yg; P.m[2][2] = 1.0f - xb - yb;
    mat33real_t Pinv;
    // Primaries lying on one line leave the matrix without an inverse, and no mix of them could
    // reach a given white off that line.
    if (!P.InverseTo(Pinv))
        return false;

    vec3real_t w;
    w.v[0] = xw / yw;
    w.v[1] = 1.0f;
    w.v[2] = (1.0f - xw - yw) / yw;
    // Solves P * C = white: C says how much of each primary is needed for R = G = B = 1 to give
    // the white.
    const vec3real_t C = Pinv * w;

    // Each column is scaled by its share. The middle row then holds the luminance of each primary
    // and adds up to 1; for sRGB it is about 0.21, 0.72 and 0.07.
    out.m[0][0] = C.v[0] * xr; out.m[0][1] = C.v[1] * xg; out.m[0][2] = C.v[2] * xb;
    out.m[1][0] = C.v[0] * yr; out.m[1][1] = C.v[1] * yg; out.m[1][2] = C.v[2] * yb;
    // The z parts are small differences, such as 1 - 0.64 - 0.33 = 0.03 for sRGB red, so they are
    // formed in double to lose less to cancellation.
    out.m[2][0] = float(double(C.v[0]) * (1.0 - double(xr) - double(yr)));
    out.m[2][1] = float(double(C.v[1]) * (1.0 - double(xg) - double(yg)));
    out.m[2][2] = float(double(C.v[2]) * (1.0 - double(xb) - double(yb)));
    return true;
}

// Adapts in cone space: K takes XYZ to cone responses, each is scaled by the ratio of target to
// source white, and the inverse leads back. A null `cone` selects Bradford. `fromWhite` is mapped
// onto `toWhite`, up to rounding.
bool AdaptationMatrix(mat33real_t& out, sCIEXYZ const& fromWhite, sCIEXYZ const& toWhite, mat33real_t const* cone)
{
    const mat33real_t& K = cone ? *cone : BradfordMatrix();
    mat33real_t Kinv;
    if (!K.InverseTo(Kinv))
        return false;
    const sCIEXYZ s = K * fromWhite;
    const sCIEXYZ d = K * toWhite;
    // A white without cone response (for example a zero white point from a file) cannot be adapted.
    if (s.X == 0.0f || s.Y == 0.0f || s.Z == 0.0f)
        return false;
    const mat33real_t D = mat33real_t::Diagonal(d.X / s.X, d.Y / s.Y, d.Z / s.Z);
    const mat33real_t r = (Kinv * D) * K;
    // A tiny cone response can make a ratio overflow, so the product is checked before `out` is
    // touched.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!std::isfinite(r.m[i][j]))
                return false;
    out = r;
    return true;
}

bool AdaptMatrixToD50(mat33real_t& m, sCIExyY const& sourceWhite)
{
    sCIEXYZ W;
    W.Set(sourceWhite);
    mat33real_t B;
    if (!AdaptationMatrix(B, W, D50XYZ(), nullptr))
        return false;
    // Multiplying from the left adapts each column, that is each primary, on its own. On failure
    // `m` keeps its unadapted values.
    m = B * m;
    return true;
}

// `result` is written only on success, and it may be the same object as `value`, since the product
// is complete before the assignment.
bool AdaptToIlluminant(sCIEXYZ& result, sCIEXYZ const& sourceWhite, sCIEXYZ const& illuminant, sCIEXYZ const& value)
{
    mat33real_t B;
    if (!AdaptationMatrix(B, sourceWhite, illuminant, nullptr))
        return false;
    result = B * value;
    return true;
}

// ---- naming white points -------------------------------------------------------------------

namespace {

// One line of constant colour temperature: its temperature as mired (1,000,000 / kelvin), the
// point where it crosses the black-body curve in CIE 1960 u, v, and its slope there.
struct sRobertsonLine {
    float mired, u, v, t;
};

// Robertson's isotemperature lines (mired, u, v, slope).
const sRobertsonLine kRobertson[31] = {
    {0, 0.18006f, 0.26352f, -0.24341f},   {10, 0.18066f, 0.26589f, -0.25479f},
    {20, 0.18133f, 0.26846f, -0.26876f},  {30, 0.18208f, 0.27119f, -0.28539f},
    {40, 0.18293f, 0.27407f, -0.30470f},  {50, 0.18388f, 0.27709f, -0.32675f},
    {60, 0.18494f, 0.28021f, -0.35156f},  {70, 0.18611f, 0.28342f, -0.37915f},
    {80, 0.18740f, 0.28668f, -0.40955f},  {90, 0.18880f, 0.28997f, -0.44278f},
    {100, 0.19032f, 0.29326f, -0.47888f}, {125, 0.19462f, 0.30141f, -0.58204f},
    {150, 0.19962f, 0.30921f, -0.70471f}, {175, 0.20525f, 0.31647f, -0.84901f},
    {200, 0.21142f, 0.32312f, -1.0182f},  {225, 0.21807f, 0.32909f, -1.2168f},
    {250, 0.22511f, 0.33439f, -1.4512f},  {275, 0.23247f, 0.33904f, -1.7298f},
    {300, 0.24010f, 0.34308f, -2.0637f},  {325, 0.24792f, 0.34655f, -2.4681f},
    {350, 0.25591f, 0.34951f, -2.9641f},  {375, 0.26400f, 0.35200f, -3.5814f},
    {400, 0.27218f, 0.35407f, -4.3633f},  {425, 0.28039f, 0.35577f, -5.3762f},
    {450, 0.28863f, 0.35714f, -6.7262f},  {475, 0.29685f, 0.35823f, -8.5955f},
    {500, 0.30505f, 0.35907f, -11.324f},  {525, 0.31320f, 0.35968f, -15.628f},
    {550, 0.32129f, 0.36011f, -23.325f},  {575, 0.32931f, 0.36038f, -40.770f},
    {600, 0.33724f, 0.36051f, -116.45f},
};

struct sNamedWhite {
    QString name;
    float x, y;
};

} // namespace

// Tries the known whites first, then estimates a temperature such as "6250K". The result is empty
// when neither works, and callers must allow for that.
QString ShortIdentifyWhitePoint(sCIExyY const& white)
{
    std::vector<sNamedWhite> known;
    known.reserve(113);
    known.push_back({QStringLiteral("CIE illuminant A"), 0.4476f, 0.4074f});
    known.push_back({QStringLiteral("CIE illuminant C"), 0.3101f, 0.3162f});
    known.push_back({QStringLiteral("D65 (daylight)"), 0.3127f, 0.3291f});
    // 110 daylight whites, which with the three above make the 113 reserved; all of them lie in
    // the range SetWhitePointFromTemp accepts.
    for (int t = 4000; t < 15000; t += 100) {
        sCIExyY d;
        d.SetWhitePointFromTemp(t);
        known.push_back({QString::asprintf("D%d", t / 100), d.x, d.y});
    }
    for (const sNamedWhite& k : known) {
        const float dx = k.x - white.x, dy = k.y - white.y;
        // Compares squared distances, so the radius is about 0.0022. The first hit wins, not the
        // nearest: the named whites go before the series, and at high temperatures, where
        // neighbours lie closer than the radius, the lowest matching one gives the name.
        if (dx * dx + dy * dy <= 5e-6f)
            return k.name;
    }

    const float x = white.x, y = white.y;
    // Common denominator of the conversion from x, y to CIE 1960 u, v.
    const float den = -x + 6.0f * y + 1.5f;
    if (!(den != 0.0f))
        return QString();
    const float us = 2.0f * x / den;
    const float vs = 3.0f * y / den;
    float dPrev = 0.0f, mPrev = 0.0f;
    for (int j = 0; j < 31; ++j) {
        const sRobertsonLine& l = kRobertson[j];
        // Signed distance of the white from the line; the sign tells on which side it lies.
        const float dj = ((vs - l.v) - l.t * (us - l.u)) / std::sqrt(1.0f + l.t * l.t);
        // A change of sign means the white lies between this line and the previous one. The first
        // line has no predecessor and is only recorded.
        if (j > 0 && dPrev / dj < 0.0f) {
            // Interpolates in mired by the two distances. With 0.002 from the 150 line and -0.003
            // from the 175 line this is 150 + 25 * 0.4 = 160 mired, or 6250 K.
            const float T = 1e6f / (mPrev + (l.mired - mPrev) * dPrev / (dPrev - dj));
            if (T > 0.0f && std::isfinite(T))
                return QStringLiteral("%1K").arg(qint64(std::lround(T)));
            return QString();
        }
        dPrev = dj;
        mPrev = l.mired;
    }
    // No pair of lines encloses the white, so it has no temperature within the table.
    return QString();
}

} // namespace Nemro::CMM
