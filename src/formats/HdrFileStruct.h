// Radiance HDR (RGBE) files: the text header with its variables, the resolution line with its
// eight axis orders, the choice between flat and run-length scanlines, the profile of
// non-standard primaries, and the pixels: RGBE (or XYZE, converted to RGB) decoded into 32-bit
// float planes with an automatic tone curve, and float planes written as run-length RGBE.
//
// Everything the file declares (line lengths, sizes, the bytes the scanlines need) is checked in
// 64-bit arithmetic before anything is allocated. Transposed files (X as the scanline axis) hold
// width scanlines of height pixels and are turned upright as the Radiance convention says.
#pragma once

#include <cstdint>

#include <QByteArray>

#include "cmm/ColorMath.h"
#include "datastorage/engine/BaseDataProcessing.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/BaseReadWrite.h"
#include "formats/base/DataNode.h"

class QIODevice;

namespace Nemro::Document::FileFormat {

// The largest image the reader accepts, in pixels.
constexpr unsigned long long kHdrMaxPixels = 1ull << 31;
// The longest header line, in bytes.
constexpr int kHdrMaxLineLength = 65536;

template <typename T>
struct RGBEstruct {
    T r, g, b, e;
};

// The tone curve of a loaded image: ((x - low) / range, clamped to 0..1) ^ gamma.
template <int Type>
class HdrCorrection;

template <>
class HdrCorrection<-3> : public DataStorage::BaseDataProcessing {
public:
    HdrCorrection(float low, float range, float gamma) : low(low), range(range), gamma(gamma) {}
    int argumentType(int) const override { return -3; }
    using BaseDataProcessing::process;
    void process(void* result, const void* a1, const Nemro::Detail::SizeT<int>& size, int tile) const override;

    float low, range, gamma;
};

class HdrFileStruct : public BaseReadWrite {
public:
    explicit HdrFileStruct(QIODevice* device);
    ~HdrFileStruct() override;

    // The header variables into the fields and into the "IFD0" container of `root`.
    void ReadFileHeader(PContainerNode root);
    // The next header line without its line feed; "Read error!" at the end of the data,
    // "Damaged file!" beyond kHdrMaxLineLength.
    QByteArray ReadLine();
    // A profile of the file's primaries when they are not the standard ones; else untouched.
    void SetProfile(DataStorage::ProfilePtr& profile) const;
    // False for a line that is not one of the eight axis orders; "Damaged file!" for a size
    // of 0, a negative one or one beyond kHdrMaxPixels.
    bool ReadResolutionString();
    // Flat or run-length scanlines; "Read error!" when the rest of the file cannot hold them.
    void SetCodec();

    void ReadImage(DataStorage::PixelPlane& plane, DataStorage::PixelPlane& reduced, unsigned int thumbnailSize,
                   DataStorage::ProgressData* progress);
    void ReadScaledImage(DataStorage::PixelPlane& plane, unsigned int factor, DataStorage::ProgressData* progress);
    void WriteImage(const DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);
    // The tone curve sending low, middle and high to 0, 0.5 and 1 over the colour channels;
    // nothing when high <= low.
    static void Correction(DataStorage::PixelPlane& plane, float low, float middle, float high);

    // The reduction step (8, 4, 2 or 1) for a reduced copy of at most about `size` pixels a side.
    static unsigned int ReductionFor(unsigned int width, unsigned int height, unsigned int size);

    // The scanlines as stored: their length and their number.
    unsigned int ScanlineLength() const { return transposed ? height : width; }
    unsigned int ScanlineCount() const { return transposed ? width : height; }

    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t orientation = 1;
    double resolutionX;
    double resolutionY;
    int32_t resolutionUnit = 2;
    int32_t xyze = 0;
    double exposure = 0.0;
    CMM::sCIExyYTriple primaries;
    CMM::sCIExyY whitePoint;
    // X is the scanline axis: the file holds width scanlines of height pixels.
    bool transposed = false;

private:
    template <typename Real>
    void readRows(DataStorage::PixelPlane& plane, DataStorage::PixelPlane* reduced, unsigned int step,
                  unsigned int factor, DataStorage::ProgressData* progress);
};

}  // namespace Nemro::Document::FileFormat
