// Colour science of raw development: chromaticity and tristimulus values, the D50 white of the
// profile connection space, correlated colour temperature and tint (Robertson's method), and the
// linearised Bradford adaptation between two whites.
#pragma once

#include <utility>
#include <vector>

#include "datastorage/foundation/Matrix.h"

namespace Nemro::Document::FileFormat {

using Chromaticity = std::pair<double, double>;

// (X / s, Y / s) with s = X + Y + Z; the PCS white when s is not positive.
Chromaticity XYZtoXY(const std::vector<double>& xyz);
// (x / y, 1, (1 - x - y) / y) after pinning x and y into (0, 1) with x + y below 1.
std::vector<double> XYtoXYZ(const Chromaticity& xy);
Chromaticity PCStoXY();
std::vector<double> PCStoXYZ();

// Correlated colour temperature in kelvin and tint (positive towards green) of a chromaticity.
class RawTemperature {
public:
    double Temperature = 0.0;
    double Tint = 0.0;
    // A chromaticity with no UCS coordinates (1.5 - x + 6y not positive, or not a number) is
    // measured as the PCS white.
    void Set_xy_coord(const Chromaticity& xy);
};

// The 3 x 3 matrix that carries tristimulus values relative to white1 to values relative to white2.
MatrixDynamic<double> MapWhiteMatrix(const Chromaticity& white1, const Chromaticity& white2);

}  // namespace Nemro::Document::FileFormat
