// Colour values of the engine (XYZ, xyY, Lab), their 16-bit encodings, colour-space codes,
// 3x3 single-precision matrices and chromatic adaptation.
#pragma once

#include <QString>

#include "cmm/ICCTypes.h"

namespace Nemro::CMM {

struct sCIExyY;
struct sCIELab;

struct sCIEXYZ {
    float X = 0.0f, Y = 0.0f, Z = 0.0f;

    sCIEXYZ() = default;
    sCIEXYZ(float x, float y, float z) : X(x), Y(y), Z(z) {}

    // XYZ of a Lab value relative to D50.
    sCIEXYZ& Set(sCIELab const& lab);
    // XYZ of a chromaticity and luminance. A chromaticity with y = 0 has no XYZ; it gives (0, 0, 0).
    sCIEXYZ& Set(sCIExyY const& xyY);
    sCIEXYZ& SetFromFixed115(unsigned short const* v);
    void ToFixed115(unsigned short* v) const;
};

struct sCIExyY {
    float x = 0.0f, y = 0.0f, Y = 0.0f;

    sCIExyY() = default;
    sCIExyY(float x_, float y_, float Y_) : x(x_), y(y_), Y(Y_) {}

    // Chromaticity of an XYZ value. X + Y + Z = 0 has no chromaticity; it gives x = y = 0.
    sCIExyY& Set(sCIEXYZ const& xyz);
    // White point of a correlated colour temperature (4000..25000 K) on the daylight locus, Y = 1.
    bool SetWhitePointFromTemp(int kelvin);
};

struct sCIELab {
    float L = 0.0f, a = 0.0f, b = 0.0f;

    sCIELab() = default;
    sCIELab(float L_, float a_, float b_) : L(L_), a(a_), b(b_) {}

    // Lab of an XYZ value relative to D50.
    sCIELab& Set(sCIEXYZ const& xyz);
    sCIELab& SetFromFixed(unsigned short const* v);
    void ToFixed(unsigned short* v) const;
    // CIE 1976 colour difference, 65536 for values out of range.
    float DeltaE(sCIELab const& other) const;
};

struct sCIExyYTriple {
    sCIExyY Red, Green, Blue;
};

struct sCIEXYZTriple {
    sCIEXYZ Red, Green, Blue;
};

struct vec3real_t {
    float v[3] = {0.0f, 0.0f, 0.0f};

    float& operator[](int i) { return v[i]; }
    float operator[](int i) const { return v[i]; }
};

// Nine floats, row by row; applied to a column vector.
struct mat33real_t {
    float m[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

    static mat33real_t Identity();
    static mat33real_t Diagonal(float a, float b, float c);

    float* operator[](int row) { return m[row]; }
    float const* operator[](int row) const { return m[row]; }

    mat33real_t operator*(mat33real_t const& other) const;
    vec3real_t operator*(vec3real_t const& v) const;
    sCIEXYZ operator*(sCIEXYZ const& v) const;

    // Gauss-Jordan elimination with partial pivoting; false when a pivot falls to 1e-6 or less.
    bool InverseTo(mat33real_t& out) const;
};

// The D50 white: the Lab reference white and the connection-space illuminant.
inline constexpr float kD50_X = 0.9642f;
inline constexpr float kD50_Y = 1.0f;
inline constexpr float kD50_Z = 0.8249f;
sCIEXYZ D50XYZ();

// The Bradford cone matrix.
mat33real_t const& BradfordMatrix();

// Engine colour-space code of an ICC colour-space signature; 0 for an unsupported one.
int ColorSpace_ICC2CMM(icColorSpaceSignature space);
// Number of channels of a colour space (3 for every signature not listed).
int ChannelsOf(icColorSpaceSignature space);
// Channel count (1, 3 or 4) and constant 16-bit device white and black; 0 for other spaces,
// leaving the out-pointers unwritten. Either out-pointer may be null.
int EndPointsBySpace(icColorSpaceSignature space, unsigned short const** white, unsigned short const** black);

// Matrix mapping linear RGB to XYZ so that RGB (1, 1, 1) gives the white with Y = 1.
// False when the primaries are degenerate or the white has y = 0.
bool BuildRGB2XYZ_TransferMatrix(mat33real_t& out, sCIExyY const& white, sCIExyYTriple const& primaries);
// Von Kries transform in the cone space of `cone` (Bradford when null) from one white to another.
// False (out untouched) when the cone matrix has no inverse or a white has no cone response.
bool AdaptationMatrix(mat33real_t& out, sCIEXYZ const& fromWhite, sCIEXYZ const& toWhite,
                      mat33real_t const* cone = nullptr);
// m := Bradford(white -> D50) x m.
bool AdaptMatrixToD50(mat33real_t& m, sCIExyY const& sourceWhite);
// result := Bradford(sourceWhite -> illuminant) x value.
bool AdaptToIlluminant(sCIEXYZ& result, sCIEXYZ const& sourceWhite, sCIEXYZ const& illuminant,
                       sCIEXYZ const& value);
// Name of a known illuminant, else the correlated colour temperature as "%1K", else "".
QString ShortIdentifyWhitePoint(sCIExyY const& white);

} // namespace Nemro::CMM
