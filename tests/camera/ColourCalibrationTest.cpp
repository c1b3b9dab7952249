/*
 * Checks how CameraSensor turns a white chromaticity or a camera neutral into channel multipliers,
 * a camera-to-PCS matrix and rounded temperatures. The tests fill a sensor with two illuminants'
 * matrices, set a white, and compare the results with hand-worked values or, in two cases, with a
 * numpy script that recomputes the formulas outside this program. The script receives the blend
 * weight as a number measured through RawTemperature, so it tests the matrix algebra and not the
 * temperature measurement. Those two tests need /usr/bin/python3 with numpy.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"

using namespace Nemro;
using namespace Nemro::Document::FileFormat;

namespace ColourCalibrationTestLocal {

MatrixDynamic<double> matrix(int rows, int cols, std::initializer_list<double> v)
{
    // The size takes width before height, while the list is given row by row. std::copy does not
    // check the destination, so the list must hold exactly rows * cols values.
    MatrixDynamic<double> m(Detail::SizeT<int>(cols, rows));
    std::copy(v.begin(), v.end(), m.data());
    return m;
}

MatrixDynamic<double> identity(int n)
{
    return MatrixDynamic<double>::AsDiagonal(std::vector<double>(size_t(n), 1.0));
}

// The X-T1 pair of the camera data table (illuminant A and D65).
void xt1(CameraSensor& s)
{
    s.ColorPlanes = 3;
    // Rows are camera planes and columns are X, Y and Z. No forward matrix is set, so a test that
    // wants the forward path has to add one.
    s.ColorMatrix1 = matrix(3, 3, {1.2670, -0.6600, 0.0088, -0.2824, 1.0665, 0.2495, -0.0842, 0.1988, 0.7109});
    s.ColorMatrix2 = matrix(3, 3, {0.8458, -0.2451, -0.0855, -0.4597, 1.2447, 0.2407, -0.1475, 0.2482, 0.6526});
    s.Temperature1 = 2856;
    s.Temperature2 = 6504;
}

// Recomputes the share of the first matrix. It is linear in the reciprocal temperature and held at
// 1 and 0 outside the two calibration temperatures, so Temperature1 must be the lower one. For
// 2856 K and 6504 K, a white of 3500 K gives (0.00028571 - 0.00015375) / (0.00035014 -
// 0.00015375), about 0.672.
double weightOf(const CameraSensor& s, const Chromaticity& white)
{
    RawTemperature t;
    t.Set_xy_coord(white);
    if (t.Temperature <= s.Temperature1) return 1;
    if (t.Temperature >= s.Temperature2) return 0;
    return (1 / t.Temperature - 1 / s.Temperature2) / (1 / s.Temperature1 - 1 / s.Temperature2);
}

std::string list(const MatrixDynamic<double>& m)
{
    std::ostringstream o;
    // Seventeen significant digits bring a double back unchanged from text, which the 1e-10 and
    // 1e-12 comparisons depend on.
    o.precision(17);
    o << "np.array([";
    for (int r = 0; r < m.height(); ++r) {
        o << "[";
        for (int c = 0; c < m.width(); ++c) o << m(r, c) << ",";
        o << "],";
    }
    o << "])";
    return o.str();
}

// Runs a numpy script and reads the numbers it prints.
std::vector<double> numpy(const std::string& body)
{
    // One file a run and a call: ctest runs the tests of this program side by side.
    static int calls = 0;
    const std::string path = testing::TempDir() + "/calibration_reference_" + std::to_string(getpid()) + "_" +
                             std::to_string(++calls) + ".py";
    FILE* f = std::fopen(path.c_str(), "w");
    // The shared prelude scales a white to Y = 1, so y must not be zero, and limits the Bradford
    // gains to 0.1 .. 10. The caller's body follows it and prints the numbers to be read back.
    const std::string script = "import numpy as np\n"
                               "def xyz(x, y):\n    return np.array([x / y, 1.0, (1 - x - y) / y])\n"
                               "Mb = np.array([[0.8951, 0.2664, -0.1614], [-0.7502, 1.7135, 0.0367], [0.0389, -0.0685, "
                               "1.0296]])\n"
                               "def bradford(w1, w2):\n"
                               "    a = np.clip((Mb @ xyz(*w2)) / (Mb @ xyz(*w1)), 0.1, 10)\n"
                               "    return np.linalg.inv(Mb) @ np.diag(a) @ Mb\n" +
                               body;
    std::fputs(script.c_str(), f);
    std::fclose(f);
    // If Python does not start or stops with an error, this stays empty or short. Callers
    // therefore assert the size before they index the result.
    std::vector<double> out;
    FILE* p = popen(("/usr/bin/python3 " + path).c_str(), "r");
    double v;
    while (p && std::fscanf(p, "%lf", &v) == 1) out.push_back(v);
    if (p) pclose(p);
    std::remove(path.c_str());
    return out;
}


TEST(ColourCalibration, MatrixPathAgainstNumpy)
{
    for (int planes : {3, 4}) {
        CameraSensor s;
        xt1(s);
        // With four planes the colour matrix is 4 x 3 and has no plain inverse. The script uses
        // the pseudo-inverse for both cases, and the expected result becomes 3 x 4.
        if (planes == 4) {
            s.ColorPlanes = 4;
            s.ColorMatrix1 = matrix(4, 3, {1.2670, -0.6600, 0.0088, -0.2824, 1.0665, 0.2495, -0.0842, 0.1988, 0.7109,
                                           0.3, 0.5, 0.1});
            s.ColorMatrix2 = matrix(4, 3, {0.8458, -0.2451, -0.0855, -0.4597, 1.2447, 0.2407, -0.1475, 0.2482, 0.6526,
                                           0.25, 0.6, 0.05});
        }
        const Chromaticity white(0.40, 0.39);
        const double g = weightOf(s, white);
        // A weight strictly between 0 and 1 makes both colour matrices count; at either end a
        // mistake in the blend could go unnoticed.
        ASSERT_GT(g, 0);
        ASSERT_LT(g, 1);
        // A marker in the fourth multiplier: the three-plane run must leave it alone, the
        // four-plane run must overwrite it.
        s.WhiteBalance[3] = 7;
        s.SetWhiteXY(white);
        std::ostringstream body;
        body.precision(17);
        // W is the camera's response to the white, scaled to a maximum of 1 and held at 0.001 or
        // more, so the multipliers 1 / W lie between 1 and 1000. P is scaled so that its largest
        // response to the PCS white is 1 before it is inverted.
        body << "g = " << g << "\nM = g * " << list(s.ColorMatrix1) << " + (1 - g) * " << list(s.ColorMatrix2) << "\n"
             << "W = M @ xyz(0.40, 0.39)\nW = np.clip(W / W.max(), 0.001, 1)\n"
             << "P = M @ bradford((0.3457, 0.3585), (0.40, 0.39))\nP = P / (P @ xyz(0.3457, 0.3585)).max()\n"
             << "C = np.linalg.pinv(P) @ np.diag(W)\n"
             << "print(*(1 / W))\nprint(*C.flatten())\n";
        const auto ref = numpy(body.str());
        ASSERT_EQ(ref.size(), size_t(planes + 3 * planes)) << "numpy reference did not run";
        for (int j = 0; j < planes; ++j) EXPECT_NEAR(s.WhiteBalance[j], ref[size_t(j)], 1e-5) << j;
        if (planes == 3) {
            EXPECT_EQ(s.WhiteBalance[3], 7.0f);
        }
        ASSERT_EQ(s.CameraToPCS.height(), 3);
        ASSERT_EQ(s.CameraToPCS.width(), planes);
        for (int i = 0; i < 3 * planes; ++i) EXPECT_NEAR(s.CameraToPCS.data()[i], ref[size_t(planes + i)], 1e-10) << i;
    }
}

TEST(ColourCalibration, ForwardPathAgainstNumpy)
{
    CameraSensor s;
    xt1(s);
    // Just the second forward matrix is set, so it is used unblended, while the two camera
    // calibrations are still mixed by g.
    s.ForwardMatrix2 = matrix(3, 3, {0.7, 0.2, 0.06, 0.28, 0.8, -0.08, 0.02, -0.15, 0.95});
    s.AnalogBalance = MatrixDynamic<double>::AsDiagonal({1.1, 1.0, 0.9});
    s.CameraCalibration1 = matrix(3, 3, {1.02, 0, 0, 0, 0.98, 0, 0, 0, 1.01});
    s.CameraCalibration2 = matrix(3, 3, {1.0, 0.01, 0, 0, 1.0, 0, 0, 0, 0.97});
    const Chromaticity white(0.36, 0.37);
    const double g = weightOf(s, white);
    s.SetWhiteXY(white);
    std::ostringstream body;
    body.precision(17);
    // Dividing by w = K * (1, 1, 1) sends the camera neutral (1, 1, 1) to itself before the
    // forward matrix is applied. The result's rows thus sum to those of ForwardMatrix2: 0.96, 1.0
    // and 0.82.
    body << "g = " << g << "\nCC = g * " << list(s.CameraCalibration1) << " + (1 - g) * " << list(s.CameraCalibration2)
         << "\nK = np.linalg.inv(" << list(s.AnalogBalance) << " @ CC)\nw = K @ np.ones(3)\n"
         << "C = " << list(s.ForwardMatrix2) << " @ np.linalg.inv(np.diag(w)) @ K\nprint(*C.flatten())\n";
    const auto ref = numpy(body.str());
    ASSERT_EQ(ref.size(), 9u) << "numpy reference did not run";
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(s.CameraToPCS.data()[i], ref[size_t(i)], 1e-12) << i;
}

TEST(ColourCalibration, InterpolationWeight)
{
    CameraSensor s;
    xt1(s);
    // A white of 4000 K on the locus weighs the first matrix by 0.4901.
    const double T = 4000;
    const double x = -0.2661239e9 / (T * T * T) - 0.2343589e6 / (T * T) + 0.8776956e3 / T + 0.179910;
    const double y = -0.9549476 * x * x * x - 1.37418593 * x * x + 2.09137015 * x - 0.16748867;
    RawTemperature t;
    t.Set_xy_coord({x, y});
    // The weight uses the measured temperature, not the nominal 4000 K, because the locus
    // polynomial and the measurement differ slightly. That is why the weight is checked loosely
    // and the blended matrix to 1e-12.
    const double g = (1 / t.Temperature - 1 / 6504.0) / (1 / 2856.0 - 1 / 6504.0);
    EXPECT_NEAR(g, 0.4901, 0.003);
    const auto m = s.FindXYZtoCamera({x, y});
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m.data()[i], g * s.ColorMatrix1.data()[i] + (1 - g) * s.ColorMatrix2.data()[i], 1e-12);
    // Equal temperatures: the first matrix up to 5000 K, the second above.
    s.Temperature1 = s.Temperature2 = 5000;
    // With equal temperatures the weight formula would divide by zero, so a threshold has to
    // decide. These two whites measure about 2856 K and 6503 K, one on each side of 5000 K.
    EXPECT_EQ(s.FindXYZtoCamera({0.44757, 0.40745}).data()[0], s.ColorMatrix1.data()[0]);
    EXPECT_EQ(s.FindXYZtoCamera({0.31271, 0.32902}).data()[0], s.ColorMatrix2.data()[0]);
    // Only the second forward matrix: it serves every white; without forward matrices the output is kept.
    s.ForwardMatrix2 = identity(3);
    MatrixDynamic<double> f;
    s.FindXYZtoCamera({0.44757, 0.40745}, &f);
    EXPECT_EQ(f.height(), 3);
    CameraSensor plain;
    xt1(plain);
    MatrixDynamic<double> kept = matrix(1, 1, {42});
    plain.FindXYZtoCamera({0.3, 0.3}, &kept);
    EXPECT_EQ(kept.data()[0], 42);
}

TEST(ColourCalibration, NeutralToXY)
{
    CameraSensor s;
    s.ColorPlanes = 3;
    s.ColorMatrix1 = identity(3);
    s.ColorMatrix2 = identity(3);
    EXPECT_EQ(s.NeutralToXY({0, 0, 0}), Chromaticity(0.3457, 0.3585));
    // With identity matrices the camera response is XYZ itself, so (1, 1, 1) must give x = y = 1 /
    // 3. The zero neutral above has no chromaticity and falls back to the PCS white.
    const auto w = s.NeutralToXY({1, 1, 1});
    EXPECT_DOUBLE_EQ(w.first, 1.0 / 3);
    EXPECT_DOUBLE_EQ(w.second, 1.0 / 3);
    // A camera whose neutral round-trips: the white of its own response comes back.
    xt1(s);
    const Chromaticity white(0.38, 0.37);
    // The neutral is made with the matrix interpolated for this very white. NeutralToXY does not
    // know that white, although the matrix depends on it, hence the tolerance of 1e-5.
    const auto neutral = s.FindXYZtoCamera(white) * XYtoXYZ(white);
    const auto found = s.NeutralToXY(neutral);
    EXPECT_NEAR(found.first, 0.38, 1e-5);
    EXPECT_NEAR(found.second, 0.37, 1e-5);
}

TEST(ColourCalibration, MultipliersArePinned)
{
    CameraSensor s;
    s.ColorPlanes = 3;
    // M maps the white's XYZ straight to the camera response (0.5, 1, 0.25) x const.
    const auto xyz = XYtoXYZ({0.3457, 0.3585});
    s.ColorMatrix1 = MatrixDynamic<double>::AsDiagonal({0.5 / xyz[0], 1.0, 0.25 / xyz[2]});
    s.ColorMatrix2 = s.ColorMatrix1;
    s.SetWhiteXY({0.3457, 0.3585});
    EXPECT_FLOAT_EQ(s.WhiteBalance[0], 2);
    EXPECT_FLOAT_EQ(s.WhiteBalance[1], 1);
    EXPECT_FLOAT_EQ(s.WhiteBalance[2], 4);
    // The red response is negative and the blue one about 8e-8, both under the 0.001 floor, so
    // both multipliers end at 1000.
    s.ColorMatrix1 = MatrixDynamic<double>::AsDiagonal({-0.5, 1.0, 0.0000001});
    s.ColorMatrix2 = s.ColorMatrix1;
    s.SetWhiteXY({0.3457, 0.3585});
    EXPECT_FLOAT_EQ(s.WhiteBalance[0], 1000);
    EXPECT_FLOAT_EQ(s.WhiteBalance[2], 1000);
}

TEST(ColourCalibration, PreTransformAndRounding)
{
    CameraSensor s;
    xt1(s);
    s.PreTransform();
    // The test has set no as-shot white, so the sensor's initial one is measured; 5502 K is 181.74
    // mired. The auto values stay 0 until AutoNeutral is given.
    EXPECT_EQ(s.ColorTempAsShot, 5502);
    EXPECT_EQ(s.TintAsShot, 10);
    EXPECT_EQ(s.ColorTempAuto, 0);
    EXPECT_EQ(s.TintAuto, 0);
    s.AutoNeutral = s.FindXYZtoCamera({0.44757, 0.40745}) * XYtoXYZ({0.44757, 0.40745});
    s.PreTransform();
    EXPECT_NEAR(s.ColorTempAuto, 2856, 3);
    // A half rounds away from zero here; floor(x + 0.5) would give -7.
    EXPECT_EQ(CameraSensor::RoundTint(-7.5), -8);
    EXPECT_EQ(CameraSensor::RoundTint(-7.4), -7);
    EXPECT_EQ(CameraSensor::RoundTemperature(5001.5), 5002);
    // Temperatures beyond the field and not-a-number values are pinned.
    EXPECT_EQ(CameraSensor::RoundTemperature(100000), 65535);
    EXPECT_EQ(CameraSensor::RoundTemperature(-3), 0);
    EXPECT_EQ(CameraSensor::RoundTemperature(NAN), 0);
    EXPECT_EQ(CameraSensor::RoundTint(NAN), 0);
    EXPECT_EQ(CameraSensor::RoundTint(1e9), 32767);
    // A very blue as-shot white measures 100000 K and is stored as 65535.
    CameraSensor blue;
    xt1(blue);
    blue.AsShotWhiteXY = {0.2, 0.2};
    blue.PreTransform();
    EXPECT_EQ(blue.ColorTempAsShot, 65535);
}

TEST(ColourCalibration, MissingMatrixFailsBeforeAnyChange)
{
    CameraSensor s;
    s.ColorPlanes = 3;
    s.AsShotNeutral = {0.5, 1, 0.7};
    s.WhiteBalance[0] = 3;
    s.ColorTempAsShot = 1234;
    try {
        s.PreTransform();
        FAIL() << "no error";
    } catch (const FileFormatError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // The values set before the call act as markers: a failing PreTransform must leave
    // multipliers, temperature and matrix as they were.
    EXPECT_EQ(s.WhiteBalance[0], 3.0f);
    EXPECT_EQ(s.ColorTempAsShot, 1234);
    EXPECT_TRUE(s.CameraToPCS.isEmpty());
    // A singular matrix fails in the inversion, also before any change.
    s.ColorMatrix1 = MatrixDynamic<double>(Detail::SizeT<int>(3, 3));
    s.ColorMatrix2 = s.ColorMatrix1;
    EXPECT_THROW(s.PreTransform(), MatrixError);
    EXPECT_EQ(s.WhiteBalance[0], 3.0f);
    EXPECT_EQ(s.ColorTempAsShot, 1234);
}

}  // namespace ColourCalibrationTestLocal
