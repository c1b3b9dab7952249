// The linear working colour spaces of raw development (sRGB and ProPhoto RGB primaries relative to
// the D50 profile connection space), the matrix operations into them and the pixel records of
// development.
#pragma once

#include "datastorage/foundation/Matrix.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/base/SampleTypes.h"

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

// The per-pixel operation of a 3 x 3 matrix on a plane's Red, Green and Blue, in place. Each input
// value that is not below 1.0 (not-a-number included) enters as 1.0; the results are not clamped.
// Throws FileFormatError when the plane lacks one of the three channels.
class ProcessingABC_RGB {
public:
    ProcessingABC_RGB(DataStorage::PixelPlane& plane, const MatrixDynamic<double>& matrix);
    // One pixel: in holds r, g, b; out receives R, G, B.
    void processPoint(const float* in, float* out) const
    {
        const double r = cap(in[0]), g = cap(in[1]), b = cap(in[2]);
        out[0] = float(m[0] * r + m[1] * g + m[2] * b);
        out[1] = float(m[3] * r + m[4] * g + m[5] * b);
        out[2] = float(m[6] * r + m[7] * g + m[8] * b);
    }
    // The whole plane, rows of tiles on the worker pool. Without a progress object the tiles are
    // changed in place; with one, a copy is converted and replaces the plane once every tile is
    // done, so that a stop leaves the plane as it was.
    void process(DataStorage::ProgressData* progress);

    static double cap(float v) { return v < 1.0f ? double(v) : 1.0; }

    // The coefficients row by row: m[0..2] make Red, m[3..5] Green, m[6..8] Blue.
    double m[9];

private:
    DataStorage::PixelPlane& m_plane;
};

// The per-pixel operation of a 3 x 4 matrix from a plane's Green, Cyan, Magenta and Yellow into
// the Red, Green and Blue of another plane of the same size (inputs capped as above). Throws
// FileFormatError when the source lacks one of the four channels.
class ProcessingABCD_RGB {
public:
    ProcessingABCD_RGB(DataStorage::PixelPlane& destination, const DataStorage::PixelPlane& source,
                       const MatrixDynamic<double>& matrix);
    // One pixel: in holds Green, Cyan, Magenta, Yellow; out receives R, G, B.
    void processPoint(const float* in, float* out) const
    {
        const double a = ProcessingABC_RGB::cap(in[0]), b = ProcessingABC_RGB::cap(in[1]),
                     c = ProcessingABC_RGB::cap(in[2]), e = ProcessingABC_RGB::cap(in[3]);
        out[0] = float(m[0] * a + m[1] * b + m[2] * c + m[3] * e);
        out[1] = float(m[4] * a + m[5] * b + m[6] * c + m[7] * e);
        out[2] = float(m[8] * a + m[9] * b + m[10] * c + m[11] * e);
    }
    // The whole rectangle of the source, rows of tiles on the worker pool.
    void process(DataStorage::ProgressData* progress);

    // The coefficients row by row: m[0..3] make Red, m[4..7] Green, m[8..11] Blue.
    double m[12];

private:
    DataStorage::PixelPlane& m_destination;
    const DataStorage::PixelPlane& m_source;
};

// The process-wide instances, made on first use.
const ColorSpace_sRGB& WorkingSpaceSRGB();
const ColorSpace_ProPhoto& WorkingSpaceProPhoto();

}  // namespace Nemro::Document::FileFormat
