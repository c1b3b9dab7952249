/*
 * Converts linear camera colours to linear sRGB or ProPhoto RGB by one matrix per image, and
 * single 16-bit sRGB values to and from Lab. The camera matrix leads to the profile connection
 * space (PCS) and is multiplied with a working space's MatrixFromPCS, so each pixel passes through
 * a single product. Three-colour planes go through ProcessingABC_RGB and keep their channels;
 * four-colour planes go through ProcessingABCD_RGB into a new plane. Both share the tile driver
 * runTileRows. The Lab functions use their own constants and none of these matrices.
 */
#include "camera/WorkingSpaces.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/pixels/Channels.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "formats/base/ProgressHelper.h"
#include "camera/CameraSensor.h"

namespace Nemro::Document::FileFormat {

namespace WorkingSpacesLocal {

// The values are listed row by row, while the size takes the width first. The copy checks no
// bounds, so v must not hold more than rows * cols values.
MatrixDynamic<double> make(int rows, int cols, std::initializer_list<double> v)
{
    MatrixDynamic<double> m(Detail::SizeT<int>(cols, rows));
    std::copy(v.begin(), v.end(), m.data());
    return m;
}

using namespace DataStorage;

void requireChannels(const PixelPlane& plane, const ChannelSet& in)
{
    for (Channel id : in)
        if (!plane.hasChannel(id))
            throw FileFormatError(FormatText("The raw image lacks the channels of its colour matrix"));
}

// The tile-row driver of both matrix operations: reads the K input channels of `source` a tile at
// a time, maps every pixel with the operation's processPoint and writes Red, Green and Blue of
// `result` (which may be `source` itself: each tile is read before it is written).
template <int K, typename Op>
void runTileRows(PixelPlane& result, const PixelPlane& source, const Op& op, ProgressData* progress)
{
    const int W = source.width(), H = source.height();
    // The channels are listed in the order in which processPoint reads its inputs, and the matrix
    // columns follow the same order.
    const PixelFormat inFormat(K == 4 ? ChannelSet{Green, Cyan, Magenta, Yellow} : ChannelSet{Red, Green, Blue}, -3);
    const PixelFormat outFormat(ChannelSet{Red, Green, Blue}, -3);
    // Rounded up so that a partial tile counts: a width of 100 gives two tiles, the second 36
    // pixels wide.
    const int tilesX = (W + 63) / 64, tilesY = (H + 63) / 64;
    ProgressHelper helper(progress);
    helper.setEstimate(tilesX * tilesY);
    // Rows of tiles run on the worker pool, each tile written by one thread; the result channels
    // are made the result's own first, so that no thread replaces a shared channel object.
    for (Channel id : ChannelSet{Red, Green, Blue}) result.channelReadWrite(id);
    // A stop seen by NextStep throws out of the pool call, which skips the rows not started.
    std::mutex progressMutex;
    DataStorage::parallelFor(tilesY, [&](int64_t ty) {
        // Each row of tiles has buffers of its own, so threads share no scratch memory. The source
        // buffer has room for four channels and serves both values of K.
        std::vector<float> src(64 * 64 * 4), dst(64 * 64 * 3);
        for (int tx = 0; tx < tilesX; ++tx) {
            const Detail::RectT<int> rect(tx * 64, int(ty) * 64, std::min(W, tx * 64 + 64), std::min(H, int(ty) * 64 + 64));
            const int w = rect.right - rect.left, h = rect.bottom - rect.top;
            // Pixels are packed without gaps to the width of this tile, so the row length in bytes
            // follows w: 36 pixels of three floats take 432 bytes.
            getData(source, rect, src.data(), unsigned(w) * unsigned(K) * 4u, inFormat);
            for (int i = 0; i < w * h; ++i) op.processPoint(&src[size_t(i) * size_t(K)], &dst[size_t(i) * 3]);
            setData(result, rect, dst.data(), unsigned(w) * 12u, outFormat);
        }
        if (progress) {
            // The helper is shared by all rows, so its steps are taken under the lock, and only
            // after the whole row has been written.
            std::lock_guard<std::mutex> lock(progressMutex);
            for (int tx = 0; tx < tilesX; ++tx) helper.NextStep();
        }
    });
}

// Applies the 3 x k matrix (k = 3 from Red, Green, Blue; k = 4 from Green, Cyan, Magenta,
// Yellow): a four-colour plane is replaced by a new Red, Green, Blue and opaque Alpha plane once
// every tile is done.
void applyMatrix(PixelPlane& plane, const MatrixDynamic<double>& t, ProgressData* progress)
{
    if (t.width() != 4) {
        ProcessingABC_RGB(plane, t).process(progress);
        return;
    }
    // Tested here as well as in the constructor below, so that a plane lacking a channel is
    // refused before the new one is allocated.
    requireChannels(plane, ChannelSet{Green, Cyan, Magenta, Yellow});
    const int W = plane.width(), H = plane.height();
    PixelPlane result(ChannelSet{Red, Green, Blue, Alpha}, -3, Detail::SizeT<int>(W, H));
    const float one = 1.0f;
    result.channelWriteOnly(Alpha)->fillRect(Detail::RectT<int>(0, 0, W, H), &one);
    ProcessingABCD_RGB(result, plane, t).process(progress);
    // Reached only when every tile is done; a stop throws earlier, and the half-written result is
    // dropped with the plane unchanged.
    plane.swap(result);
}

// Joins the two matrices, the right-hand one acting first (camera to PCS, then PCS to RGB), and
// checks the width against the plane. More than four colours leave the plane untouched without an
// error. One or two colours pass the width test with a three-column matrix and are refused later,
// by the channel check of ProcessingABC_RGB.
void convert(PixelPlane& plane, const MatrixDynamic<double>& fromPcs, const MatrixDynamic<double>& cameraToPCS,
             ProgressData* progress)
{
    const int n = plane.channelSet(FilterColor).count();
    if (n > 4) return;
    const MatrixDynamic<double> t = fromPcs * cameraToPCS;
    if (t.width() != (n == 4 ? 4 : 3))
        throw FileFormatError(FormatText("The colour matrix does not fit the raw image"));
    applyMatrix(plane, t, progress);
}

float srgbLinear(float c)
{
    return c > 0.03928f ? float(std::pow(double((c + 0.055f) / 1.055f), double(2.4f))) : c / 12.92f;
}
// The two branches meet at the threshold, where both give about 0.2069. Negative values take the
// straight line, so pow is not given a negative base.
float labF(float t) { return t > 0.008856f ? float(std::pow(double(t), double(1.0f / 3.0f))) : 7.787f * t + 0.13793103f; }
float labInverse(float f)
{
    const float c = f * f * f;
    // The branch is chosen by the cube, the value labF started from: f = 0.2 gives 0.008, below
    // the threshold, so the line applies and returns about 0.00797.
    return c > 0.008856f ? c : (f - 0.13793103f) / 7.787f;
}
unsigned short encode(float v)
{
    v = v > 0.00304f ? float(1.055 * std::pow(double(v), double(1.0f / 2.4f)) - 0.055) : 12.92f * v;
    const double scaled = double(v) * 65535.0;
    // Written as a negation so that not-a-number also becomes 0; together with the cap below, the
    // conversion stays within 16 bits.
    if (!(scaled > 0)) return 0;
    return static_cast<unsigned short>(std::min(scaled, 65535.0));
}

}  // namespace WorkingSpacesLocal

ProcessingABC_RGB::ProcessingABC_RGB(DataStorage::PixelPlane& plane, const MatrixDynamic<double>& matrix)
    : m_plane(plane)
{
    using namespace DataStorage;
    WorkingSpacesLocal::requireChannels(plane, ChannelSet{Red, Green, Blue});
    // The coefficients are copied, so the matrix may go away after construction; the plane is held
    // by reference and must outlive the object.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r * 3 + c] = matrix(r, c);
}

void ProcessingABC_RGB::process(DataStorage::ProgressData* progress)
{
    // Without a progress object nothing can stop the call, so no second plane is held meanwhile.
    if (!progress) {
        WorkingSpacesLocal::runTileRows<3>(m_plane, m_plane, *this, nullptr);
        return;
    }
    // Copying the whole plane also brings along channels the matrix does not touch, since the
    // driver writes only Red, Green and Blue.
    DataStorage::PixelPlane copy(m_plane);
    WorkingSpacesLocal::runTileRows<3>(copy, m_plane, *this, progress);
    m_plane.swap(copy);
}

ProcessingABCD_RGB::ProcessingABCD_RGB(DataStorage::PixelPlane& destination, const DataStorage::PixelPlane& source,
                                       const MatrixDynamic<double>& matrix)
    : m_destination(destination), m_source(source)
{
    using namespace DataStorage;
    WorkingSpacesLocal::requireChannels(source, ChannelSet{Green, Cyan, Magenta, Yellow});
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[r * 4 + c] = matrix(r, c);
}

// A stop leaves the destination partly written, so the caller has to discard it when this throws,
// as applyMatrix does.
void ProcessingABCD_RGB::process(DataStorage::ProgressData* progress)
{
    WorkingSpacesLocal::runTileRows<4>(m_destination, m_source, *this, progress);
}

// The product with (1, 1, 1) is the sum of each row, the XYZ of white as the table gives it.
// Scaling each row by PCS white over that sum makes white exact, so no row may sum to 0. As every
// space built here shares this white, RGB (1, 1, 1) stays (1, 1, 1) from one to the other, up to
// rounding.
void RawColorSpace::SetMatrixToPCS(const MatrixDynamic<double>& primaries)
{
    const std::vector<double> w = primaries * std::vector<double>{1.0, 1.0, 1.0};
    const std::vector<double> p = PCStoXYZ();
    MatrixToPCS = MatrixDynamic<double>::AsDiagonal({p[0] / w[0], p[1] / w[1], p[2] / w[2]}) * primaries;
    MatrixFromPCS = Invert(MatrixToPCS);
}

ColorSpace_sRGB::ColorSpace_sRGB()
{
    // The rows sum to 0.9643, 1.0 and 0.8251, so the scaling only has to absorb the rounding of
    // the four-digit primaries if the PCS white is D50.
    SetMatrixToPCS(WorkingSpacesLocal::make(
        3, 3, {0.4361, 0.3851, 0.1431, 0.2225, 0.7169, 0.0606, 0.0139, 0.0971, 0.7141}));
}

ColorSpace_ProPhoto::ColorSpace_ProPhoto()
{
    SetMatrixToPCS(WorkingSpacesLocal::make(3, 3, {0.7977, 0.1352, 0.0313, 0.2880, 0.7119, 0.0001, 0.0, 0.0, 0.8249}));
}

const ColorSpace_sRGB& WorkingSpaceSRGB()
{
    // A local static is initialised once even when several threads make the first call, and the
    // reference stays valid until the program ends.
    static const ColorSpace_sRGB space;
    return space;
}

const ColorSpace_ProPhoto& WorkingSpaceProPhoto()
{
    static const ColorSpace_ProPhoto space;
    return space;
}

void CameraSensor::ConvertToRGB(DataStorage::PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS,
                                DataStorage::ProgressData* progress)
{
    WorkingSpacesLocal::convert(plane, WorkingSpaceSRGB().MatrixFromPCS, cameraToPCS, progress);
}

void CameraSensor::ConvertToProPhotoRGB(DataStorage::PixelPlane& plane, const MatrixDynamic<double>& cameraToPCS,
                                        DataStorage::ProgressData* progress)
{
    WorkingSpacesLocal::convert(plane, WorkingSpaceProPhoto().MatrixFromPCS, cameraToPCS, progress);
}

void CameraSensor::ConvertFromProPhotoRGB(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress)
{
    // The product has three columns, so the plane needs Red, Green and Blue; applyMatrix is called
    // directly, without the colour count test of convert.
    WorkingSpacesLocal::applyMatrix(plane, WorkingSpaceSRGB().MatrixFromPCS * WorkingSpaceProPhoto().MatrixToPCS,
                                    progress);
}

void CameraSensor::Transform(DataStorage::PixelPlane& plane, MatrixDynamic<double> cameraToPCS)
{
    const int n = plane.channelSet(DataStorage::FilterColor).count();
    MatrixDynamic<double> l = cameraToPCS;
    // A four-column matrix cannot take a plane that already holds RGB, so two conversions are put
    // in front of it: RGB to luma and two colour differences, then those to four camera colours.
    // The 3 x 4, 4 x 3 and 3 x 3 factors leave a 3 x 3 matrix. RGB white gives luma 1 and
    // differences of about 0, hence about 1 in all four colours.
    if (n != 4 && cameraToPCS.width() == 4) {
        l *= WorkingSpacesLocal::make(4, 3, {1, -0.25, -0.25, 1, 0.25, -0.25, 1, 0.25, 0.25, 1, -0.25, 0.25});
        l *= WorkingSpacesLocal::make(3, 3, {0.299, 0.587, 0.114, -0.16874, -0.33126, 0.5, 0.5, -0.41869, -0.081313});
    }
    ConvertToRGB(plane, l, nullptr);
}

void CameraSensor::RGBtoLAB(LabStruct<float>& lab, const RGBstruct<unsigned short>& rgb)
{
    using namespace WorkingSpacesLocal;
    const float r = srgbLinear(rgb.R / 65535.0f), g = srgbLinear(rgb.G / 65535.0f), b = srgbLinear(rgb.B / 65535.0f);
    // X, Y and Z are on a scale where white has Y = 100, and are then divided by the D65 white
    // point, not the D50 one of the working spaces. White gives L = 100 with a and b near 0; black
    // gives L = 0.
    const float X = 41.24f * r + 35.76f * g + 18.05f * b;
    const float Y = 21.26f * r + 71.52f * g + 7.22f * b;
    const float Z = 1.93f * r + 11.92f * g + 95.05f * b;
    const float fx = labF(X / 95.047f), fy = labF(Y / 100.0f), fz = labF(Z / 108.883f);
    lab.L = 116.0f * fy - 16.0f;
    lab.a = 500.0f * (fx - fy);
    lab.b = 200.0f * (fy - fz);
}

void CameraSensor::LABtoRGB(RGBstruct<unsigned short>& rgb, const LabStruct<float>& lab)
{
    using namespace WorkingSpacesLocal;
    const float fy = (lab.L + 16.0f) / 116.0f;
    const float fx = lab.a / 500.0f + fy;
    const float fz = lab.b / -200.0f + fy;
    // The division by 100 brings the values to the 0..1 scale the matrix below expects.
    const float X = labInverse(fx) * 95.047f / 100.0f;
    const float Y = labInverse(fy) * 100.0f / 100.0f;
    const float Z = labInverse(fz) * 108.883f / 100.0f;
    // A Lab colour outside sRGB gives results below 0 or above 1, which encode clips. Even L = 100
    // with a = b = 0 comes to about 1.0002 for red and is capped at 65535.
    rgb.R = encode(3.241f * X - 1.5374f * Y - 0.4986f * Z);
    rgb.G = encode(-0.9692f * X + 1.876f * Y + 0.0416f * Z);
    rgb.B = encode(0.0556f * X - 0.204f * Y + 1.057f * Z);
}

}  // namespace Nemro::Document::FileFormat
