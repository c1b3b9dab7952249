// The development state of one camera sensor while a raw file is turned into a colour image:
// geometry and margins, the colour-filter array, levels, tables, white balance, colour matrices and
// shot data, with the layout functors that give the plane index of the sample at a position and the
// development steps built so far.
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "datastorage/foundation/Matrix.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/base/DataNode.h"
#include "camera/Chromaticity.h"
#include "camera/WorkingSpaces.h"

namespace Nemro::Document::FileFormat {

// Layout functors: (column, row, sample position in the pixel) -> plane index. The ones that hold
// a pattern keep their own copy of its bytes (at least 16, or 36 for the 6 x 6 layout).
class SensorColorPatternBase {
public:
    explicit SensorColorPatternBase(const QByteArray& pattern, int minimum);
    SensorColorPatternBase(const SensorColorPatternBase& other) = default;
    SensorColorPatternBase& operator=(const SensorColorPatternBase& other) = default;

protected:
    unsigned char at(unsigned int index) const { return static_cast<unsigned char>(m_bytes[index]); }

private:
    std::vector<char> m_bytes;
};

// 2 columns x 8 rows.
class SensorColor : public SensorColorPatternBase {
public:
    explicit SensorColor(const QByteArray& pattern) : SensorColorPatternBase(pattern, 16) {}
    unsigned char operator()(unsigned int x, unsigned int y, unsigned char /*plane*/) const
    {
        return at((y & 7u) * 2u + (x & 1u));
    }
};

// 4 x 4 (the staggered layout).
class SensorColor2 : public SensorColorPatternBase {
public:
    explicit SensorColor2(const QByteArray& pattern) : SensorColorPatternBase(pattern, 16) {}
    unsigned char operator()(unsigned int x, unsigned int y, unsigned char /*plane*/) const
    {
        return at((y & 3u) * 4u + (x & 3u));
    }
};

// 2 columns of two samples each x 8 rows.
class SensorColorEXR : public SensorColorPatternBase {
public:
    explicit SensorColorEXR(const QByteArray& pattern) : SensorColorPatternBase(pattern, 16) {}
    unsigned char operator()(unsigned int x, unsigned int y, unsigned char /*plane*/) const
    {
        return at((y & 7u) * 2u + ((x >> 1) & 1u));
    }
};

// 6 x 6.
class SensorColor6x6 : public SensorColorPatternBase {
public:
    explicit SensorColor6x6(const QByteArray& pattern) : SensorColorPatternBase(pattern, 36) {}
    unsigned char operator()(unsigned int x, unsigned int y, unsigned char /*plane*/) const
    {
        return at((y % 6u) * 6u + (x % 6u));
    }
};

// Non-mosaic data: sample k of a pixel goes to plane k.
class SensorColor3 {
public:
    explicit SensorColor3(const QByteArray& = QByteArray()) {}
    unsigned char operator()(unsigned int, unsigned int, unsigned char plane) const { return plane; }
};

// Non-mosaic data whose samples come in the order 0, 2, 1, 3.
class SensorColor4 {
public:
    explicit SensorColor4(const QByteArray& = QByteArray()) {}
    static const uint32_t p[4];
    unsigned char operator()(unsigned int, unsigned int, unsigned char plane) const
    {
        return static_cast<unsigned char>(p[plane & 3u]);
    }
};

// Tuning of the demosaic steps: rows per band of the row-band pipeline (at least 16) and whether
// the bands run on the worker pool. Every setting gives the same pixels (the 6 x 6 demosaic's on
// patterns of the X-Trans kind, whose red and blue estimates read no red or blue neighbour above
// or below; on other 6 x 6 patterns rows next to a band seam may differ).
struct DemosaicOptions {
    int bandRows = 64;
    bool parallel = true;
};

class CameraSensor {
public:
    CameraSensor();
    ~CameraSensor();

    // File colour codes (0 red, 1 green, 2 blue, 3 cyan, 4 magenta, 5 yellow, 6 white) to plane
    // indices of a three-colour and of a four-colour sensor.
    static int CfaRgb(int code);
    static int CfaGcmy(int code);
    // Throws FileFormatError unless the first `entries` plane indices of a three-colour pattern
    // (36 for the 6 x 6 layout, 16 for the others) hold red, green and blue: a demosaic has no
    // sample to estimate a missing colour from.
    static void CheckRgbPattern(const QByteArray& pattern, int entries);

    // Re-phases CFAPattern after the margins were cut, so that it indexes the cut image.
    void MovingMosaic();

    // Turns a 2 x 2 Bayer mosaic (the plane's Red, Green and Blue channels, one sample per pixel in
    // the channel of its colour, pattern in the SensorColor layout) into a full RGB plane in place.
    // Planes of one row or one column get a plain neighbourhood average. Throws FileFormatError
    // "Canceled by user" when the progress is stopped; rows developed by then may stay developed,
    // the others keep the mosaic.
    static void DeMosaic(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                         DataStorage::ProgressData* progress, const DemosaicOptions& options = DemosaicOptions());

    // Colour calibration. The colour matrix (XYZ to camera) interpolated by inverse temperature for
    // the white; the optional outputs receive the forward, reduction and calibration matrices
    // interpolated the same way.
    MatrixDynamic<double> FindXYZtoCamera(const Chromaticity& white, MatrixDynamic<double>* forwardMatrix = nullptr,
                                          MatrixDynamic<double>* reductionMatrix = nullptr,
                                          MatrixDynamic<double>* cameraCalibration = nullptr) const;
    // The white whose camera response is the neutral (iterated, at most 30 passes).
    Chromaticity NeutralToXY(const std::vector<double>& neutral) const;
    // WhiteBalance (first ColorPlanes entries) and CameraToPCS for the white; both are written
    // only once everything is computed.
    void SetWhiteXY(const Chromaticity& white);
    // The white from the as-shot neutral (or AsShotWhiteXY), its multipliers and CameraToPCS, and
    // the as-shot and automatic temperatures and tints. Throws FileFormatError when ColorMatrix1
    // is missing, before anything is changed; matrix errors (MatrixError) pass to the caller, also
    // before anything is changed.
    void PreTransform();
    // A temperature or tint rounded half away from zero into a 16-bit field (not a number: 0).
    static uint16_t RoundTemperature(double kelvin);
    static int16_t RoundTint(double tint);

    // Tone. Fills `table` with WhiteLevel + 1 entries of the built-in curve (black point and
    // exposure ramp, highlight compression, the default tone curve for scene-referred data, output
    // gamma). Throws FileFormatError for a WhiteLevel outside 1..65535.
    void BuildToneCurve(std::vector<float>& table) const;
    // Replaces the float plane by an unsigned 16-bit plane of the same channels: colour samples
    // through the table (no interpolation), Alpha 65535. Throws FileFormatError for an empty table
    // and "Canceled by user" on a stop, leaving the plane as it was.
    static void SetToneCurve(DataStorage::PixelPlane& plane, const std::vector<float>& table,
                             DataStorage::ProgressData* progress);

    // Working spaces. Camera values (Red, Green, Blue; or Green, Cyan, Magenta, Yellow with a
    // 3 x 4 matrix) to linear sRGB or ProPhoto RGB, each input capped at 1.0. A four-channel plane
    // becomes a float Red, Green, Blue, Alpha plane with Alpha 1.0. The plane is replaced only when
    // the whole conversion is done: a stop throws "Canceled by user" and leaves it as it was. A
    // plane of more than four colour channels is left unchanged; one without the channels the
    // matrix needs throws FileFormatError; a matrix of other than 3 rows throws MatrixError.
    // Without a progress object (Transform passes none) an RGB plane is converted in place, tile
    // by tile.
    static void Transform(DataStorage::PixelPlane& plane, MatrixDynamic<double> cameraToPCS);
    static void ConvertToRGB(DataStorage::PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS,
                             DataStorage::ProgressData* progress);
    static void ConvertToProPhotoRGB(DataStorage::PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS,
                                     DataStorage::ProgressData* progress);
    static void ConvertFromProPhotoRGB(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // One 16-bit sRGB-encoded colour to CIE Lab (D65) and back; components outside the 16-bit
    // range are pinned to it.
    static void RGBtoLAB(LabStruct<float>& lab, const RGBstruct<unsigned short>& rgb);
    static void LABtoRGB(RGBstruct<unsigned short>& rgb, const LabStruct<float>& lab);

    // Geometry. Turns or mirrors the plane by its EXIF orientation code (1 leaves it alone; codes
    // outside 1..8 give an unchanged copy).
    static void Rotate(DataStorage::PixelPlane& plane, unsigned short orientation);
    // Resamples the colour and alpha channels (bicubic) to the size times the factors; other
    // channels read 0 afterwards. Throws FileFormatError for a factor outside 0.1..10 (not a
    // number included) or a result of zero width or height, and "Image too large" for a result
    // holding more than kMaxScaledSamples samples in its colour channels.
    static void AdjustToScale(DataStorage::PixelPlane& plane, float scaleH, float scaleV);
    // The samples a scaled plane may hold over its colour channels: the most a raw reader reads
    // (2^28), so the factors cannot make a plane a hundred times the largest raw image.
    static constexpr uint64_t kMaxScaledSamples = uint64_t(1) << 28;
    // The width or height AdjustToScale gives for one side and factor.
    static int64_t ScaledSide(int64_t side, float scale) { return int64_t(float(side) * scale + 0.5f); }

    // Levels. LinearizationTable as the ramp 0..1 over WhiteLevel, and ToneCurve from
    // CameraToneCurve or the built-in curve. Throws FileFormatError for a WhiteLevel outside
    // 1..65535 or a camera curve that does not end above 0.
    void BuildLinearizationTable();
    // Raw counts (16-bit or float) to linear float samples with the black level of each colour
    // removed. Throws FileFormatError, before changing anything, for a BlackLevel with fewer
    // entries than colour channels, an empty table or a stop ("Canceled by user").
    void Linearize(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress) const;
    static unsigned int GetMinimum(const std::vector<unsigned int>& histogram, unsigned int total);
    static unsigned int GetMaximum(const std::vector<unsigned int>& histogram, unsigned int total);

    // White balance. Each colour channel times its factor (at most four colour channels).
    static void SetWhiteBalance(DataStorage::PixelPlane& plane, const float* factors,
                                DataStorage::ProgressData* progress);
    // The camera neutral from the histograms: each colour's range from its black level to the top
    // of its histogram, relative to the widest range. A frame with no range above black (flat or
    // black) gives 1 for every colour.
    static std::vector<double> GetAutoWhiteBalance(const std::vector<std::vector<unsigned int>>& histograms,
                                                   const std::vector<unsigned short>& blackLevels);

    // Turns a green, cyan, magenta, yellow mosaic (channels Green, Cyan, Magenta, Yellow; pattern in
    // the SensorColor layout) into a float Red, Green, Blue, Alpha plane (Alpha not written).
    // Planes of one row or one column get a plain neighbourhood average. Throws FileFormatError
    // for a pattern whose rows do not each hold two colours, repeat every two rows and hold all
    // four colours in two neighbouring rows, and "Canceled by user" on a stop (the plane is then
    // left as it was).
    static void GCMYDeMosaic(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                             DataStorage::ProgressData* progress);

    // Writes the raw development record into the container "TMP/FILTER_Raw" of the tree; with
    // `development` on also the tone curve, colour matrices, illuminant temperatures and the
    // automatic temperature and tint.
    void SetRawMetaData(PContainerNode& root, bool development) const;

    // Turns a 6 x 6 (X-Trans) mosaic (pattern in the SensorColor6x6 layout) into a full RGB plane
    // in place, band by band, one progress step a band. Rows above and below the image repeat
    // image rows a multiple of six rows away, so they keep the pattern phase. Planes under six
    // rows or columns get a plain neighbourhood average. Throws "Canceled by user" on a stop: the
    // bands finished by then stay developed, the others keep the mosaic.
    static void FujiDeMosaic6x6(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                DataStorage::ProgressData* progress, const DemosaicOptions& options = DemosaicOptions());

    // SuperCCD: demosaics a mosaic stored in the turned layout (pattern in the SensorColor2
    // layout, 4 x 4 bytes) in place, still turned: float Red, Green and Blue written at every
    // pixel, any alpha untouched. Turn45 then resamples a turned RGB plane onto an upright grid of
    // square pixels (W / sqrt 2 by H x sqrt 2), a new float Red, Green, Blue, Alpha plane whose
    // alpha is left for the caller. Planes of fewer than six rows (or narrower than four, three
    // for the turn, columns) are left unchanged. Both throw "Canceled by user" on a stop: the
    // demosaic's finished rows stay, the turn leaves the plane as it was.
    static void FujiDeMosaic(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                             DataStorage::ProgressData* progress);
    static void Turn45(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // EXR: demosaics a mosaic of horizontal same-colour pairs (pattern in the SensorColorEXR
    // layout, 8 x 2 bytes) in place, every value at least 0. Same size limits and stop as the
    // SuperCCD demosaic.
    static void FujiDeMosaicEXR(DataStorage::PixelPlane& plane, const QByteArray& pattern,
                                DataStorage::ProgressData* progress);

    uint16_t Orientation;
    uint32_t BitsPerSample;
    float WhiteBalance[4];
    uint16_t ColorTempAsShot;
    int16_t TintAsShot;
    uint16_t ColorTempAuto;
    int16_t TintAuto;
    float ExposureTime;
    uint32_t ISO;
    float FocalLength;
    float ApertureValue;
    float FNumber;
    uint32_t ShutterCount;
    uint32_t ImageWidth;
    uint32_t ImageLength;
    uint32_t MarginTop;
    uint32_t MarginLeft;
    uint32_t MarginRight;
    uint32_t MarginBottom;
    QString Model;
    QString Make;
    QString Artist;
    QString Copyright;
    uint32_t ModelCrc;
    bool FourColor;
    uint32_t ColorPlanes;
    bool Mosaic6x6;
    bool MosaicEXR;
    double Temperature1;
    double Temperature2;
    double BaselineExposure;
    double ToneGamma;
    double Shadows;
    double ShadowScale;
    double ExposureGain;
    float DefaultScaleH;
    float DefaultScaleV;
    uint32_t WhiteLevel;
    uint16_t ColorimetricReference;
    QByteArray CFAPattern;
    uint32_t CFARepeatRows;
    uint32_t CFARepeatCols;
    uint32_t CFALayout;
    uint32_t MosaicType;
    std::list<float> LensInfo;
    std::pair<double, double> AsShotWhiteXY;
    std::vector<std::vector<uint32_t>> RawHistograms;
    std::vector<uint16_t> BlackLevel;
    std::vector<double> AsShotNeutral;
    std::vector<double> AutoNeutral;
    std::vector<uint16_t> CameraToneCurve;
    std::vector<float> ToneCurve;
    std::vector<float> LinearizationTable;
    std::vector<uint32_t> DefaultCropOrigin;
    std::vector<uint32_t> DefaultCropSize;
    MatrixDynamic<double> CameraToPCS;
    MatrixDynamic<double> ColorMatrix1;
    MatrixDynamic<double> ColorMatrix2;
    MatrixDynamic<double> ForwardMatrix1;
    MatrixDynamic<double> ForwardMatrix2;
    MatrixDynamic<double> CameraCalibration1;
    MatrixDynamic<double> CameraCalibration2;
    MatrixDynamic<double> ReductionMatrix1;
    MatrixDynamic<double> ReductionMatrix2;
    MatrixDynamic<double> AnalogBalance;
};

}  // namespace Nemro::Document::FileFormat
