// The DNG reader's development road against a road that holds every plane whole: the reader's
// demosaic gives up each tile row of the mosaic once no band reads it any more, and its colour
// conversions work in place; the reference demosaics in bands of 48 rows (which keep the whole
// mosaic to the end) and converts into second planes (as the conversions do with a progress
// object). Both must give the same bits, in the linear plane the reader keeps and in the developed
// plane, for files of one to several tile rows, on the worker pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>

#include "DngWriter.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/dng/DngFileStruct.h"
#include "formats/dng/FileFormatDng.h"

#include "support/DevelopmentRoad.h"

namespace DngRoadTestLocal {

using namespace Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

using Nemro::TestSupport::RoadPlanes;

// FileFormatDng::LoadPlane's road for a Bayer file with the reference demosaic and conversions.
RoadPlanes referenceRoad(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    DngFileStruct dng(&buffer);
    RoadPlanes out;
    if (!dng.ReadMetaData(PContainerNode())) return out;
    EXPECT_EQ(dng.MosaicType, 5u);
    EXPECT_TRUE(dng.HueSatMap.empty() && dng.ProfileLookTableData.empty());
    dng.SetCodec();
    DS::PixelPlane work;
    dng.ReadImage(work, nullptr);
    dng.ApplyOpcodes(dng.OpcodeList1, work);
    dng.LinearizeRaw(work, nullptr);
    dng.ApplyOpcodes(dng.OpcodeList2, work);
    dng.EstimateWhiteLevel(work, false);
    dng.PreTransform();
    CameraSensor::SetWhiteBalance(work, dng.WhiteBalance, nullptr);
    DemosaicOptions whole;
    whole.bandRows = 48;
    CameraSensor::DeMosaic(work, dng.CFAPattern, nullptr, whole);
    dng.ApplyOpcodes(dng.OpcodeList3, work);
    CameraSensor::Rotate(work, dng.Orientation);
    const float one = 1.0f;
    work.channelWriteOnly(DS::Alpha)->fillRect(Nemro::Detail::RectT<int>(0, 0, work.width(), work.height()), &one);
    DS::ProgressData progress;
    CameraSensor::ConvertToProPhotoRGB(work, dng.CameraToPCS, &progress);
    CameraSensor::ConvertFromProPhotoRGB(work, &progress);
    out.linear = work;
    CameraSensor::SetToneCurve(work, dng.ToneCurve, nullptr);
    out.developed = work;
    return out;
}

TEST(DngRoad, DevelopmentGivesTheBitsOfTheRoadThatKeepsEveryPlaneWhole)
{
    for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{{2, 2}, {65, 63}, {64, 64}, {70, 65}, {130, 129}, {97, 320}})
        for (uint32_t bitDepth : {12u, 16u})
            for (uint32_t orientation : {1u, 8u}) {
                const std::string where = std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(bitDepth) +
                                          " bits, orientation " + std::to_string(orientation);
                DngWriter::File f;
                f.raw.width = w;
                f.raw.height = h;
                f.raw.bits = bitDepth;
                const double white = double((1u << bitDepth) - 1);
                std::mt19937 rng(w * 7 + h + bitDepth);
                std::uniform_real_distribution<double> grain(0.0, 0.03);
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t x = 0; x < w; ++x) {
                        const double t = 0.1 + 0.3 * ((x / 7 + y / 11) % 3) + 0.2 * std::sin(x * 0.21 + y * 0.07) + grain(rng);
                        f.raw.samples.push_back(std::floor(std::clamp(t, 0.0, 1.0) * white));
                    }
                DngWriter::SetCamera(f);
                f.ifd0.rationals(50721, {0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.25, 0.7});
                f.ifd0.rationals(50728, {0.55, 1.0, 0.7}, true);
                f.ifd0.shorts(274, {orientation});
                const QByteArray bytes = DngWriter::Write(f);
                Nemro::TestSupport::expectRoadsGiveSameBits<FileFormatDng>(bytes, referenceRoad, where);
            }
}

}  // namespace DngRoadTestLocal
