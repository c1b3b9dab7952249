#include <gtest/gtest.h>

#include <cmath>

#include "camera/Chromaticity.h"

using namespace Nemro;
using namespace Nemro::Document::FileFormat;

namespace ChromaticityTestLocal {
Chromaticity fromUv(double u, double v)
{
    const double d = 2 * u - 8 * v + 4;
    return {3 * u / d, 2 * v / d};
}
// The Planckian locus by the cubic spline of Kim et al. (2002), valid from 1667 K to 25000 K.
Chromaticity planck(double T)
{
    const double x = T <= 4000 ? -0.2661239e9 / (T * T * T) - 0.2343589e6 / (T * T) + 0.8776956e3 / T + 0.179910
                               : -3.0258469e9 / (T * T * T) + 2.1070379e6 / (T * T) + 0.2226347e3 / T + 0.240390;
    double y;
    if (T <= 2222)
        y = -1.1063814 * x * x * x - 1.34811020 * x * x + 2.18555832 * x - 0.20219683;
    else if (T <= 4000)
        y = -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867;
    else
        y = 3.0817580 * x * x * x - 5.87338670 * x * x + 3.75112997 * x - 0.37001483;
    return {x, y};
}
double mccamy(const Chromaticity& c)
{
    const double n = (c.first - 0.3320) / (0.1858 - c.second);
    return 449 * n * n * n + 3525 * n * n + 6823.3 * n + 5520.33;
}
RawTemperature measure(const Chromaticity& c)
{
    RawTemperature t;
    t.Set_xy_coord(c);
    return t;
}

TEST(Chromaticity, TristimulusConversions)
{
    EXPECT_EQ(XYZtoXY({0, 0, 0}), Chromaticity(0.3457, 0.3585));
    EXPECT_EQ(XYZtoXY({0.1, -0.5, 0.2}), Chromaticity(0.3457, 0.3585));
    EXPECT_EQ(XYZtoXY({NAN, 1, 1}), Chromaticity(0.3457, 0.3585));
    const auto c = XYZtoXY({0.2, 0.3, 0.5, 99});
    EXPECT_DOUBLE_EQ(c.first, 0.2);
    EXPECT_DOUBLE_EQ(c.second, 0.3);
    auto z = XYtoXYZ({0, 0});
    ASSERT_EQ(z.size(), 3u);
    EXPECT_DOUBLE_EQ(z[0], 1);
    EXPECT_EQ(z[1], 1);
    EXPECT_NEAR(z[2], 999998, 1e-6);
    z = XYtoXYZ({0.6, 0.6});
    EXPECT_DOUBLE_EQ(z[0], 1);
    EXPECT_GT(z[2], 0);
    EXPECT_NEAR(z[2], 0.000002, 1e-9);
    const auto pcs = PCStoXYZ();
    EXPECT_DOUBLE_EQ(pcs[0], 0.9642956764295677);
    EXPECT_EQ(pcs[1], 1);
    EXPECT_DOUBLE_EQ(pcs[2], 0.8251046025104602);
}

TEST(Chromaticity, WorkedTemperatures)
{
    struct Case {
        Chromaticity xy;
        double mired, tint, tintTolerance;
    };
    for (Case c : {Case{{0.3457, 0.3585}, 199.97, 9.6, 0.05}, Case{{0.3324, 0.3474}, 181.74, 10.0, 0.05},
                   Case{{0.31271, 0.32902}, 153.77, 9.8, 0.05}, Case{{0.44757, 0.40745}, 350.17, 0.0, 0.3}}) {
        const auto t = measure(c.xy);
        EXPECT_NEAR(1e6 / t.Temperature, c.mired, 0.005) << c.xy.first;
        EXPECT_NEAR(t.Tint, c.tint, c.tintTolerance) << c.xy.first;
    }
    auto t = measure(fromUv(0.21142, 0.32312));
    EXPECT_NEAR(t.Temperature, 5000, 1e-6);
    EXPECT_NEAR(t.Tint, 0, 1e-9);
    EXPECT_NEAR(measure(fromUv(0.21142, 0.33312)).Tint, 22.3, 0.1);
    EXPECT_NEAR(measure(fromUv(0.21142, 0.31312)).Tint, -20.4, 0.1);
    EXPECT_EQ(measure({0.2, 0.2}).Temperature, 100000.0);
    EXPECT_EQ(measure({0.6, 0.35}).Temperature, 1e6 / 600);
}

// Row 325 mired carries u = 0.24702, as the DNG colour model's table does: its black-body point
// measures 325 mired with no tint, and so does every point of its isotemperature line, whose tint
// is -3000 times the distance along the line. The reprinted 0.24792 measures elsewhere.
TEST(Chromaticity, Row325OfTheDngTable)
{
    const double u = 0.24702, v = 0.34655, slope = -2.4681;
    auto t = measure(fromUv(u, v));
    EXPECT_NEAR(1e6 / t.Temperature, 325, 1e-9);
    EXPECT_NEAR(t.Tint, 0, 1e-9);
    const double du = 1 / std::sqrt(1 + slope * slope), dv = slope / std::sqrt(1 + slope * slope);
    for (double d : {0.004, -0.004}) {
        t = measure(fromUv(u + d * du, v + d * dv));
        EXPECT_NEAR(1e6 / t.Temperature, 325, 1e-6) << d;
        EXPECT_NEAR(t.Tint, -3000 * d, 1e-6) << d;
    }
    // The reprint's point lies off this line: about 3094 K, magenta of it.
    t = measure(fromUv(0.24792, 0.34655));
    EXPECT_GT(std::abs(1e6 / t.Temperature - 325), 1.0);
    for (double T : {2900.0, 3200.0}) EXPECT_NEAR(measure(planck(T)).Temperature, T, T * 0.003) << T;
}

// Along the Planckian locus the temperature follows the locus and McCamy's approximation (within
// 0.3 % from 2856 K to 6504 K, the spread of the locus fits themselves; 0.7 % between the lines of
// 300 and 350 mired, where the table's u of 325 mired moves the interpolation), and the tint stays
// near 0.
TEST(Chromaticity, PlanckianLocusAndMcCamy)
{
    for (double T = 2000; T <= 20000; T *= 1.1) {
        const auto c = planck(T);
        const auto t = measure(c);
        EXPECT_NEAR(t.Temperature, T, T * 0.004) << T;
        EXPECT_NEAR(t.Tint, 0, 0.6) << T;
        if (T >= 2856 && T <= 6504) {
            const bool row325 = T > 1e6 / 350 && T < 1e6 / 300;
            EXPECT_NEAR(t.Temperature, mccamy(c), T * (row325 ? 0.007 : 0.003)) << T;
        }
    }
    // CIE daylight D65 by the daylight-locus formula (4000 K to 7000 K branch).
    const double T = 6504;
    const double x = -4.6070e9 / (T * T * T) + 2.9678e6 / (T * T) + 0.09911e3 / T + 0.244063;
    const double y = -3.0 * x * x + 2.87 * x - 0.275;
    const auto t = measure({x, y});
    EXPECT_NEAR(t.Temperature, 6504, 15);
    EXPECT_GT(t.Tint, 5);
}

// 1.5 - x + 6y = 0 has no UCS coordinates; such a chromaticity measures as the PCS white.
TEST(Chromaticity, GuardsDegenerateChromaticities)
{
    const auto pcs = measure({0.3457, 0.3585});
    for (Chromaticity c : {Chromaticity{1.5, 0.0}, Chromaticity{2.1, 0.1}, Chromaticity{NAN, 0.3},
                           Chromaticity{0.3, INFINITY}}) {
        const auto t = measure(c);
        EXPECT_TRUE(std::isfinite(t.Temperature)) << c.first;
        EXPECT_TRUE(std::isfinite(t.Tint)) << c.first;
        EXPECT_EQ(t.Temperature, pcs.Temperature);
    }
}

TEST(Chromaticity, BradfordAdaptation)
{
    for (Chromaticity w : {Chromaticity{0.3457, 0.3585}, Chromaticity{0.44757, 0.40745}, Chromaticity{0.25, 0.27}}) {
        const auto m = MapWhiteMatrix(w, w);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(m(r, c), r == c ? 1.0 : 0.0, 1e-12);
    }
    const auto m = MapWhiteMatrix({0.3457, 0.3585}, {0.31271, 0.32902});
    const double expected[3][3] = {{0.9555, -0.0231, 0.0632}, {-0.0284, 1.0100, 0.0210}, {0.0123, -0.0205, 1.3302}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m(r, c), expected[r][c], 0.00005) << r << c;
    // The adapted PCS white is the destination white.
    const auto to = m * PCStoXYZ();
    const auto xy = XYZtoXY(to);
    EXPECT_NEAR(xy.first, 0.31271, 1e-9);
    EXPECT_NEAR(xy.second, 0.32902, 1e-9);
    // Scales are limited to 0.1 .. 10: an extreme white still gives a finite matrix whose
    // cone-space diagonal is pinned.
    const auto extreme = MapWhiteMatrix({0.3457, 0.3585}, {0.000001, 0.000001});
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(std::isfinite(extreme.data()[i]));
}

}  // namespace ChromaticityTestLocal
