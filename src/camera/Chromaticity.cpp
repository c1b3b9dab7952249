/*
 * Converts white points between chromaticity, tristimulus values and colour temperature with tint,
 * and builds the matrix that adapts colours from one white to another. Nothing is shared between
 * calls; a RawTemperature object just holds the result of its last measurement. Degenerate input
 * is replaced rather than reported: a tristimulus sum or UCS denominator that is not positive
 * leads to the PCS white, and XYtoXYZ keeps y above zero so that its divisions stay finite.
 * MapWhiteMatrix relies on that pinning for both of its whites.
 */
#include "camera/Chromaticity.h"

#include <algorithm>
#include <cmath>

namespace Nemro::Document::FileFormat {

namespace ChromaticityLocal {

constexpr double kPcsX = 0.3457;
constexpr double kPcsY = 0.3585;

// Robertson's isotemperature lines: reciprocal temperature (mired), CIE 1960 u, v of the
// black-body point and the slope of the line. Published by A. R. Robertson, "Computation of
// correlated color temperature and distribution temperature", JOSA 58 (1968), as reprinted in
// Wyszecki & Stiles, Color Science (1982), table 1(3.11). Row 325 mired carries u = 0.24702, the
// value of the DNG colour model's table (the reprint reads 0.24792), so that temperatures agree
// with those that DNG readers compute.
struct Line {
    double r, u, v, t;
};
// Rows must stay in rising r: Set_xy_coord walks them in order, stops at the first line the point
// has not passed, and has the last index, 30, written into its loop.
const Line kLines[31] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},  {20, 0.18133, 0.26846, -0.26876},
    {30, 0.18208, 0.27119, -0.28539},  {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},  {80, 0.18740, 0.28668, -0.40955},
    {90, 0.18880, 0.28997, -0.44278},  {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901}, {200, 0.21142, 0.32312, -1.0182},
    {225, 0.21807, 0.32909, -1.2168},  {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24702, 0.34655, -2.4681},  {350, 0.25591, 0.34951, -2.9641},
    {375, 0.26400, 0.35200, -3.5814},  {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},  {500, 0.30505, 0.35907, -11.324},
    {525, 0.31320, 0.35968, -15.628},  {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};

MatrixDynamic<double> bradford()
{
    MatrixDynamic<double> m(Detail::SizeT<int>(3, 3));
    const double v[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    std::copy(v, v + 9, m.data());
    return m;
}

}  // namespace ChromaticityLocal

Chromaticity XYZtoXY(const std::vector<double>& xyz)
{
    const double s = xyz[0] + xyz[1] + xyz[2];
    // A not-a-number sum fails this comparison too and so yields the PCS white.
    if (s > 0) return {xyz[0] / s, xyz[1] / s};
    return PCStoXY();
}

std::vector<double> XYtoXYZ(const Chromaticity& xy)
{
    double x = xy.first, y = xy.second;
    // A not-a-number coordinate pins to the low end as well.
    x = x > 0.000001 ? x : 0.000001;
    y = y > 0.000001 ? y : 0.000001;
    x = std::min(x, 0.999999);
    y = std::min(y, 0.999999);
    // Scaling both by one factor keeps their ratio and leaves Z just above zero: (0.8, 0.6)
    // becomes about (0.571428, 0.428571).
    if (x + y > 0.999999) {
        const double scale = 0.999999 / (x + y);
        x *= scale;
        y *= scale;
    }
    return {x / y, 1.0, (1.0 - x - y) / y};
}

Chromaticity PCStoXY() { return {ChromaticityLocal::kPcsX, ChromaticityLocal::kPcsY}; }

// Y is 1 by construction; the result is about (0.9643, 1, 0.8251).
std::vector<double> PCStoXYZ() { return XYtoXYZ(PCStoXY()); }

void RawTemperature::Set_xy_coord(const Chromaticity& xyIn)
{
    using ChromaticityLocal::kLines;
    using ChromaticityLocal::Line;
    Chromaticity xy = xyIn;
    double d = 1.5 - xy.first + 6.0 * xy.second;
    // Written as a negated comparison so that a not-a-number d is caught as well.
    if (!(d > 0) || !std::isfinite(xy.first) || !std::isfinite(xy.second)) {
        xy = PCStoXY();
        d = 1.5 - xy.first + 6.0 * xy.second;
    }
    const double u = 2.0 * xy.first / d;
    const double v = 3.0 * xy.second / d;
    double lastDt = 0, lastDu = 0, lastDv = 0;
    double dt = 0, du = 0, dv = 0;
    int i = 1;
    for (;; ++i) {
        const double len = std::sqrt(1.0 + kLines[i].t * kLines[i].t);
        du = 1.0 / len;
        dv = kLines[i].t / len;
        const double uu = u - kLines[i].u, vv = v - kLines[i].v;
        // (du, dv) is the unit vector along the isotemperature line, so this cross product is the
        // signed distance of the point from it, positive while the point lies on the side of lower
        // mired.
        dt = vv * du - uu * dv;
        // Stopping at row 30 keeps the index inside the table. A point beyond the last line then
        // gets f = 0 and 600 mired, about 1667 K; one stopped at row 1 gets 10 mired, 100000 K.
        if (i == 30 || dt <= 0) break;
        lastDt = dt;
        lastDu = du;
        lastDv = dv;
    }
    double f = 0;
    if (i > 1) {
        // f is the weight of the earlier row. With lastDt = 0.003 and dt = -0.001, f is 0.25, so
        // between rows 150 and 175 the result is 168.75 mired, about 5926 K. lastDt is positive
        // whenever i > 1, so the divisor cannot be zero.
        const double dtp = -std::min(dt, 0.0);
        f = dtp / (lastDt + dtp);
    }
    const Line& a = kLines[i - 1];
    const Line& b = kLines[i];
    Temperature = 1.0e6 / (a.r * f + b.r * (1.0 - f));
    const double uu = u - (a.u * f + b.u * (1.0 - f));
    const double vv = v - (a.v * f + b.v * (1.0 - f));
    double dui = du * (1.0 - f) + lastDu * f;
    double dvi = dv * (1.0 - f) + lastDv * f;
    const double n = std::sqrt(dui * dui + dvi * dvi);
    dui /= n;
    dvi /= n;
    // The offset from the black-body curve is measured along the interpolated line. That direction
    // points towards falling v, hence the negative factor: 0.01 towards green gives a tint of +30.
    Tint = (uu * dui + vv * dvi) * -3000.0;
}

MatrixDynamic<double> MapWhiteMatrix(const Chromaticity& white1, const Chromaticity& white2)
{
    const MatrixDynamic<double> mb = ChromaticityLocal::bradford();
    std::vector<double> w1 = mb * XYtoXYZ(white1);
    std::vector<double> w2 = mb * XYtoXYZ(white2);
    std::vector<double> a(3);
    for (int k = 0; k < 3; ++k) {
        const double p = std::max(w1[size_t(k)], 0.0);
        const double q = std::max(w2[size_t(k)], 0.0);
        // Gains are held between 0.1 and 10, so a cone response that is zero or negative in either
        // white cannot produce an infinite or vanishing scale. Equal whites with positive
        // responses give gains of 1.
        double s = p > 0 ? q / p : 10.0;
        a[size_t(k)] = std::clamp(s, 0.1, 10.0);
    }
    return (Invert(mb) * MatrixDynamic<double>::AsDiagonal(a)) * mb;
}

}  // namespace Nemro::Document::FileFormat
