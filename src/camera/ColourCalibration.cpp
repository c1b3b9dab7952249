// Camera colour calibration: the colour, forward, reduction and calibration matrices interpolated
// by inverse colour temperature, the white of a camera neutral, the white-balance multipliers and
// the camera-to-PCS matrix of a white.
#include <algorithm>
#include <cmath>

#include "formats/base/FileFormatError.h"
#include "camera/CameraSensor.h"

namespace Nemro::Document::FileFormat {

namespace ColourCalibrationLocal {

bool hasValues(const MatrixDynamic<double>& m) { return m.height() > 0 && m.width() > 0; }

MatrixDynamic<double> blend(double g, const MatrixDynamic<double>& a, const MatrixDynamic<double>& b)
{
    if (g >= 1) return a;
    if (g <= 0) return b;
    return g * a + (1.0 - g) * b;
}

// A matrix present for just one calibration temperature serves the whole range instead of being
// mixed with an empty one.
MatrixDynamic<double> blendPresent(double g, const MatrixDynamic<double>& a, const MatrixDynamic<double>& b)
{
    if (hasValues(a) && hasValues(b)) return blend(g, a, b);
    return hasValues(a) ? a : b;
}

double roundHalfAway(double v) { return v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5); }

}  // namespace ColourCalibrationLocal

// The clamp comes before the cast because converting an out-of-range double to an integer is
// undefined; not-a-number would pass through the clamp, so it is answered first.
uint16_t CameraSensor::RoundTemperature(double kelvin)
{
    if (std::isnan(kelvin)) return 0;
    return static_cast<uint16_t>(std::clamp(ColourCalibrationLocal::roundHalfAway(kelvin), 0.0, 65535.0));
}

// Halves round away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
int16_t CameraSensor::RoundTint(double tint)
{
    if (std::isnan(tint)) return 0;
    return static_cast<int16_t>(std::clamp(ColourCalibrationLocal::roundHalfAway(tint), -32768.0, 32767.0));
}

// Returns an empty matrix when ColorMatrix1 is empty. The forward and reduction outputs are left
// untouched when the camera has neither matrix of the kind; SetWhiteXY depends on this, taking a
// still empty forward matrix as the sign to use the colour matrix.
MatrixDynamic<double> CameraSensor::FindXYZtoCamera(const Chromaticity& white, MatrixDynamic<double>* forwardMatrix,
                                                    MatrixDynamic<double>* reductionMatrix,
                                                    MatrixDynamic<double>* cameraCalibration) const
{
    using namespace ColourCalibrationLocal;
    RawTemperature t;
    t.Set_xy_coord(white);
    const double T = t.Temperature;
    double g;
    // g is the weight of the first calibration set, linear in 1/T: with Temperature1 = 2500 and
    // Temperature2 = 5000, T = 4000 gives 0.00005 / 0.0002 = 0.25. The two outer cases also cover
    // equal calibration temperatures, which would otherwise divide by zero.
    if (T <= Temperature1)
        g = 1;
    else if (T >= Temperature2)
        g = 0;
    else
        g = (1.0 / T - 1.0 / Temperature2) / (1.0 / Temperature1 - 1.0 / Temperature2);
    MatrixDynamic<double> m;
    if (hasValues(ColorMatrix1)) m = blend(g, ColorMatrix1, ColorMatrix2);
    if (forwardMatrix && (hasValues(ForwardMatrix1) || hasValues(ForwardMatrix2)))
        *forwardMatrix = blendPresent(g, ForwardMatrix1, ForwardMatrix2);
    if (reductionMatrix && (hasValues(ReductionMatrix1) || hasValues(ReductionMatrix2)))
        *reductionMatrix = blendPresent(g, ReductionMatrix1, ReductionMatrix2);
    if (cameraCalibration) *cameraCalibration = blend(g, CameraCalibration1, CameraCalibration2);
    return m;
}

// The matrix depends on the white's temperature and the white on the matrix, so the two are solved
// by repeated substitution, starting at the PCS white.
Chromaticity CameraSensor::NeutralToXY(const std::vector<double>& neutral) const
{
    Chromaticity estimate = PCStoXY();
    for (int pass = 0; pass < 30; ++pass) {
        const MatrixDynamic<double> m = FindXYZtoCamera(estimate);
        const std::vector<double> xyz = Invert(m) * neutral;
        Chromaticity next = XYZtoXY(xyz);
        const float change = std::fabs(static_cast<float>(next.first - estimate.first)) +
                             std::fabs(static_cast<float>(next.second - estimate.second));
        if (change < 0.0000001f) return next;
        // When the last pass still has not settled, the mean of the final two estimates is taken,
        // which lands in the middle if they swing between two values.
        if (pass == 29) next = {(estimate.first + next.first) * 0.5, (estimate.second + next.second) * 0.5};
        estimate = next;
    }
    return estimate;
}

// Derives the multipliers and the camera-to-PCS matrix from one white so that they match: the
// matrix expects camera values already multiplied by WhiteBalance.
void CameraSensor::SetWhiteXY(const Chromaticity& white)
{
    MatrixDynamic<double> f, r, c;
    const MatrixDynamic<double> m = FindXYZtoCamera(white, &f, &r, &c);
    std::vector<double> w = m * XYtoXYZ(white);
    float balance[4] = {WhiteBalance[0], WhiteBalance[1], WhiteBalance[2], WhiteBalance[3]};
    if (!w.empty()) {
        const double largest = *std::max_element(w.begin(), w.end());
        const double scale = largest == 0 ? 1.0 : 1.0 / largest;
        for (size_t j = 0; j < w.size(); ++j) {
            // A not-a-number response pins to the low end.
            const double v = w[j] * scale;
            // The floor limits a multiplier to 1000. A response of (0.5, 1.0, 0.8) gives
            // multipliers 2, 1 and 1.25; entries beyond the camera's channel count keep their
            // earlier value.
            w[j] = v > 0.001 ? std::min(v, 1.0) : 0.001;
            if (j < 4) balance[j] = static_cast<float>(1.0 / w[j]);
        }
    }
    MatrixDynamic<double> toPcs;
    if (ColourCalibrationLocal::hasValues(f)) {
        const MatrixDynamic<double> k = Invert(AnalogBalance * c);
        const std::vector<double> ones(w.size(), 1.0);
        const std::vector<double> ref = k * ones;
        // Dividing by the response to ones makes a balanced neutral reach the forward matrix as
        // equal ones, whatever the analogue balance and calibration are.
        toPcs = (f * Invert(MatrixDynamic<double>::AsDiagonal(ref))) * k;
    } else {
        // Without a forward matrix, the path from PCS to camera is built through the adaptation to
        // this white, scaled so that the PCS white peaks at 1, and then inverted. The diagonal of
        // w undoes the balance first.
        MatrixDynamic<double> p = m * MapWhiteMatrix(PCStoXY(), white);
        const std::vector<double> v = p * PCStoXYZ();
        if (!v.empty()) {
            const double largest = *std::max_element(v.begin(), v.end());
            if (largest != 0) p = (1.0 / largest) * p;
        }
        toPcs = Invert(p, r) * MatrixDynamic<double>::AsDiagonal(w);
    }
    // Members are assigned after all matrix work, so an exception during it leaves the old
    // multipliers and matrix together.
    std::copy(balance, balance + 4, WhiteBalance);
    CameraToPCS = toPcs;
}

// A neutral, when present, takes precedence over AsShotWhiteXY. AutoNeutral affects just the
// reported automatic temperature and tint, which keep their earlier values without it; the balance
// and matrix follow the as-shot white.
void CameraSensor::PreTransform()
{
    if (!ColourCalibrationLocal::hasValues(ColorMatrix1))
        throw FileFormatError(FormatText("The camera colour matrix is missing"));
    Chromaticity white = AsShotWhiteXY;
    if (!AsShotNeutral.empty()) white = NeutralToXY(AsShotNeutral);
    RawTemperature asShot;
    asShot.Set_xy_coord(white);
    bool haveAuto = !AutoNeutral.empty();
    RawTemperature automatic;
    // Solved before SetWhiteXY so that a failure here happens before any member has changed.
    if (haveAuto) automatic.Set_xy_coord(NeutralToXY(AutoNeutral));
    SetWhiteXY(white);
    ColorTempAsShot = RoundTemperature(asShot.Temperature);
    TintAsShot = RoundTint(asShot.Tint);
    if (haveAuto) {
        ColorTempAuto = RoundTemperature(automatic.Temperature);
        TintAuto = RoundTint(automatic.Tint);
    }
}

}  // namespace Nemro::Document::FileFormat
