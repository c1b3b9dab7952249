// The linear working colour spaces of raw development (sRGB and ProPhoto RGB primaries relative to
// the D50 profile connection space) and the pixel records of development.
#pragma once

#include "datastorage/foundation/Matrix.h"
#include "document/fileformat/SampleTypes.h"

namespace Nemro::Document::FileFormat {

template <typename T>
struct GCMYstruct {
    T Green, Cyan, Magenta, Yellow;
};
template <typename T>
struct LabStruct {
    T L, a, b;
};
struct float4 {
    float v[4];
};

class RawColorSpace {
public:
    virtual ~RawColorSpace() = default;
    // Both matrices from the primaries (rows X, Y, Z; columns R, G, B), scaled so that RGB white
    // is the PCS white.
    void SetMatrixToPCS(const MatrixDynamic<double>& primaries);

    MatrixDynamic<double> MatrixToPCS;
    MatrixDynamic<double> MatrixFromPCS;
};

class ColorSpace_sRGB : public RawColorSpace {
public:
    ColorSpace_sRGB();
};

class ColorSpace_ProPhoto : public RawColorSpace {
public:
    ColorSpace_ProPhoto();
};

// The process-wide instances, made on first use.
const ColorSpace_sRGB& WorkingSpaceSRGB();
const ColorSpace_ProPhoto& WorkingSpaceProPhoto();

}  // namespace Nemro::Document::FileFormat
