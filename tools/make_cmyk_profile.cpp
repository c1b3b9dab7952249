// make_cmyk_profile: writes the built-in CMYK press profile (resources/profile/cmyk.icc).
//
//   make_cmyk_profile <output.icc>
//
// The profile is computed from the ink model below and written by the engine's own profile
// writer, so it can be regenerated at any time; the output is the same byte for byte on every
// run (fixed creation date, deterministic arithmetic).
//
// Ink model
// ---------
// Light is followed in three broad bands (long, middle, short wavelengths), which are taken to
// be the linear RGB primaries of sRGB adapted to D50: a band reflectance vector r maps to
// connection-space XYZ by the D50 sRGB colorant matrix, so r = (1, 1, 1) is the D50 white.
//
// 1. Paper: band reflectance P = (0.93, 0.92, 0.88), a slightly warm coated stock; its XYZ is the
//    media white point ('wtpt').
// 2. Dot gain: a nominal coverage a in 0..1 prints as a + 4 g a (1 - a), the usual parabolic
//    tone value increase with g its value at 50 %: g = 0.14 for cyan, magenta and yellow and
//    g = 0.17 for black. Solids and paper are unchanged.
// 3. Subtractive primaries: each ink is a filter with band transmittance T (relative to the
//    paper) at full coverage:
//       cyan    (0.14, 0.56, 0.88)
//       magenta (0.76, 0.16, 0.50)
//       yellow  (0.93, 0.86, 0.12)
//       black   (0.06, 0.06, 0.07)
//    An ink at effective coverage e passes 1 - e (1 - T) of each band (a halftone of area e
//    over bare paper), and inks over one another multiply. The printed colour relative to the
//    paper is the product over the four inks; the tables hold it media-relative, i.e. the paper
//    maps to the D50 white (L* = 100).
// 4. Black generation (separation tables, B2A): a colour is first matched with cyan, magenta
//    and yellow alone; its gray component G = min(C, M, Y) then sets black by the GCR curve
//    K = ((G - 0.15) / 0.85)^1.4 for G > 0.15 (0 below), and cyan, magenta and yellow are solved
//    again with that black fixed.
// 5. Total ink limit: 300 %. When C + M + Y + K exceeds 3.0, cyan, magenta and yellow are
//    scaled down together until the sum is 3.0 (black is kept).
// 6. Intents: relative colorimetric (A2B1, B2A1) is the model as it is. Perceptual and
//    saturation (A2B0 = A2B2, B2A0 = B2A2) map the connection space's black to the press's
//    darkest black: L* of the target is scaled linearly from 0..100 into Lmin..100 before the
//    separation, and the forward tables scale it back.
// 7. Gamut tag: 0 where the separated colour prints within Delta E 2 of the target, else 65535.
//
// Colours are solved by damped Gauss-Newton iterations in Lab with the device values clipped
// to 0..1, which also maps colours outside the gamut to nearby printable ones.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include "cmm/ColorMath.h"
#include "cmm/LUT.h"
#include "cmm/Profile.h"

using namespace Nemro::CMM;

namespace {

using Vec3 = std::array<double, 3>;
using Cmyk = std::array<double, 4>;

const Vec3 kPaper = {0.93, 0.92, 0.88};
const Vec3 kInk[4] = {{0.14, 0.56, 0.88}, {0.76, 0.16, 0.50}, {0.93, 0.86, 0.12}, {0.06, 0.06, 0.07}};
const double kDotGain[4] = {0.14, 0.14, 0.14, 0.17};
const double kInkLimit = 3.0;
const double kGcrStart = 0.15, kGcrPower = 1.4;

// sRGB primaries adapted to D50: band reflectance to XYZ; rows sum to the D50 white.
const double kBandsToXYZ[3][3] = {{0.4360747, 0.3850649, 0.1430804},
                                  {0.2225045, 0.7168786, 0.0606169},
                                  {0.0139322, 0.0971045, 0.7141733}};
const Vec3 kD50 = {0.9642, 1.0, 0.8249};

Vec3 BandsToXYZ(const Vec3& r)
{
    Vec3 x{};
    for (int i = 0; i < 3; ++i) x[i] = kBandsToXYZ[i][0] * r[0] + kBandsToXYZ[i][1] * r[1] + kBandsToXYZ[i][2] * r[2];
    return x;
}

// Band reflectance relative to the paper (paper = 1, 1, 1).
Vec3 Print(const Cmyk& c)
{
    Vec3 r = {1.0, 1.0, 1.0};
    for (int ink = 0; ink < 4; ++ink) {
        const double a = std::clamp(c[size_t(ink)], 0.0, 1.0);
        const double e = a + 4.0 * kDotGain[ink] * a * (1.0 - a);
        for (int b = 0; b < 3; ++b) r[size_t(b)] *= 1.0 - e * (1.0 - kInk[ink][b]);
    }
    return r;
}

double Lab_f(double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; }

Vec3 XYZToLab(const Vec3& xyz)
{
    const double fx = Lab_f(xyz[0] / kD50[0]), fy = Lab_f(xyz[1] / kD50[1]), fz = Lab_f(xyz[2] / kD50[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Media-relative Lab of a device colour.
Vec3 DeviceToLab(const Cmyk& c) { return XYZToLab(BandsToXYZ(Print(c))); }

double DeltaE(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

bool Solve3(double m[3][3], Vec3& x, const Vec3& rhs)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
                       + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::fabs(det) < 1e-12) return false;
    for (int c = 0; c < 3; ++c) {
        double t[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) t[i][j] = j == c ? rhs[size_t(i)] : m[i][j];
        x[size_t(c)] = (t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) - t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0])
                        + t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]))
                       / det;
    }
    return true;
}

// Cyan, magenta and yellow for `target` with black fixed; least-squares in Lab, clipped.
Cmyk SolveCMY(const Vec3& target, double k)
{
    Cmyk c = {0.3, 0.3, 0.3, k};
    double error = DeltaE(DeviceToLab(c), target);
    for (int iteration = 0; iteration < 60 && error > 1e-4; ++iteration) {
        const Vec3 f0 = DeviceToLab(c);
        double j[3][3];
        for (int col = 0; col < 3; ++col) {
            Cmyk d = c;
            const double h = c[size_t(col)] < 0.999 ? 1e-4 : -1e-4;
            d[size_t(col)] += h;
            const Vec3 f = DeviceToLab(d);
            for (int row = 0; row < 3; ++row) j[row][col] = (f[size_t(row)] - f0[size_t(row)]) / h;
        }
        // Normal equations with a little damping keep the step sane near the gamut edge.
        double n[3][3];
        Vec3 g{};
        const Vec3 r = {f0[0] - target[0], f0[1] - target[1], f0[2] - target[2]};
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                n[a][b] = (a == b ? 1e-3 : 0.0);
                for (int k2 = 0; k2 < 3; ++k2) n[a][b] += j[k2][a] * j[k2][b];
            }
            for (int k2 = 0; k2 < 3; ++k2) g[size_t(a)] += j[k2][a] * r[size_t(k2)];
        }
        Vec3 step{};
        if (!Solve3(n, step, g)) break;
        double scale = 1.0;
        for (int tries = 0; tries < 12; ++tries, scale *= 0.5) {
            Cmyk next = c;
            for (int a = 0; a < 3; ++a) next[size_t(a)] = std::clamp(c[size_t(a)] - scale * step[size_t(a)], 0.0, 1.0);
            const double e = DeltaE(DeviceToLab(next), target);
            if (e < error) {
                c = next;
                error = e;
                break;
            }
        }
        if (scale < 1e-3) break;
    }
    return c;
}

Cmyk Separate(const Vec3& target)
{
    const Cmyk cmy = SolveCMY(target, 0.0);
    const double gray = std::min({cmy[0], cmy[1], cmy[2]});
    const double k = gray > kGcrStart ? std::pow((gray - kGcrStart) / (1.0 - kGcrStart), kGcrPower) : 0.0;
    Cmyk c = k > 0.0 ? SolveCMY(target, k) : cmy;
    const double total = c[0] + c[1] + c[2] + c[3];
    if (total > kInkLimit) {
        const double s = std::max(0.0, kInkLimit - c[3]) / (c[0] + c[1] + c[2]);
        for (int a = 0; a < 3; ++a) c[size_t(a)] *= s;
    }
    return c;
}

uint16_t Word(double v) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); }

Vec3 DecodeLab(const uint16_t* w)
{
    sCIELab lab;
    lab.SetFromFixed(w);
    return {lab.L, lab.a, lab.b};
}

void EncodeLab(const Vec3& lab, uint16_t* w)
{
    sCIELab(float(lab[0]), float(lab[1]), float(lab[2])).ToFixed(w);
}

double g_blackL = 0.0;  // L* of the darkest printable colour

// The perceptual intents scale L* between the connection-space black and the press black.
Vec3 ToPress(Vec3 lab) { lab[0] = g_blackL + lab[0] * (100.0 - g_blackL) / 100.0; return lab; }
Vec3 FromPress(Vec3 lab) { lab[0] = (lab[0] - g_blackL) * 100.0 / (100.0 - g_blackL); return lab; }

int ForwardRelative(const uint16_t* in, uint16_t* out, void*)
{
    EncodeLab(DeviceToLab({in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0}), out);
    return 1;
}

int ForwardPerceptual(const uint16_t* in, uint16_t* out, void*)
{
    EncodeLab(FromPress(DeviceToLab({in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0, in[3] / 65535.0})), out);
    return 1;
}

int SeparateRelative(const uint16_t* in, uint16_t* out, void*)
{
    const Cmyk c = Separate(DecodeLab(in));
    for (int a = 0; a < 4; ++a) out[a] = Word(c[size_t(a)]);
    return 1;
}

int SeparatePerceptual(const uint16_t* in, uint16_t* out, void*)
{
    const Cmyk c = Separate(ToPress(DecodeLab(in)));
    for (int a = 0; a < 4; ++a) out[a] = Word(c[size_t(a)]);
    return 1;
}

int Gamut(const uint16_t* in, uint16_t* out, void*)
{
    const Vec3 target = DecodeLab(in);
    out[0] = DeltaE(DeviceToLab(Separate(target)), target) <= 2.0 ? 0 : 65535;
    return 1;
}

cLUT Sampled(int points, int inputs, int outputs, SamplerFn sampler)
{
    cLUT lut(points, inputs, outputs, false);
    lut.Sample3DGrid(sampler, nullptr, SamplerFlags());
    lut.tagType = 0x6D667432;  // 'mft2'
    return lut;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cmyk_profile <output.icc>\n");
        return 2;
    }
    g_blackL = DeviceToLab({1.0, 1.0, 1.0, 1.0})[0];
    {
        // The darkest colour within the ink limit: rich black at 300 %.
        Cmyk rich = {0.0, 0.0, 0.0, 1.0};
        const double s = (kInkLimit - 1.0) / 3.0;
        rich[0] = rich[1] = rich[2] = s;
        g_blackL = DeviceToLab(rich)[0];
    }

    cProfile::ptr_t p(new cProfile());
    p->version = 0x02100000;
    p->deviceClass = icSigOutputClass;
    p->colorSpace = icSigCmykData;
    p->pcs = icSigLabData;
    p->renderingIntent = icPerceptual;
    p->creationTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0), Qt::LocalTime);
    p->SetTag(icSigProfileDescriptionTag, QStringLiteral("Quorvane CMYK press (coated, 300%)"));
    p->SetTag(icSigCopyrightTag,
              QStringLiteral("No copyright, use freely. Generated by Quorvane's make_cmyk_profile from its own ink model."));
    const Vec3 paper = BandsToXYZ(kPaper);
    p->SetTag(icSigMediaWhitePointTag, sCIEXYZ(float(paper[0]), float(paper[1]), float(paper[2])));

    const cLUT forwardPerceptual = Sampled(9, 4, 3, ForwardPerceptual);
    p->SetTag(icSigAToB0Tag, forwardPerceptual);
    p->SetTag(icSigAToB1Tag, Sampled(9, 4, 3, ForwardRelative));
    p->SetTag(icSigAToB2Tag, forwardPerceptual);
    const cLUT separatePerceptual = Sampled(17, 3, 4, SeparatePerceptual);
    p->SetTag(icSigBToA0Tag, separatePerceptual);
    p->SetTag(icSigBToA1Tag, Sampled(17, 3, 4, SeparateRelative));
    p->SetTag(icSigBToA2Tag, separatePerceptual);
    p->SetTag(icSigGamutTag, Sampled(17, 3, 1, Gamut));

    QBuffer buffer;
    if (!p->Save(buffer)) {
        std::fprintf(stderr, "make_cmyk_profile: the profile could not be written\n");
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(buffer.data()) != buffer.data().size()) {
        std::fprintf(stderr, "make_cmyk_profile: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
