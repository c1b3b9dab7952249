// The development road of the camera raw loaders against a road that holds every plane whole:
// the loaders' demosaic gives up each tile row of the mosaic once no band reads it any more, and
// their colour conversion works in place; the reference demosaics in bands of 48 rows (which keep
// the whole mosaic to the end) and converts into a second plane (as it does with a progress
// object). Both must give the same bits, in the linear plane the loader keeps and in the developed
// plane, for PEF and SRW files of one to several tile rows, on the worker pool.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>

#include "PefWriter.h"
#include "SrwWriter.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/pixels/PixelPlane.h"
#include "formats/base/ProgressHelper.h"
#include "formats/raw/FileFormatPef.h"
#include "formats/raw/FileFormatSrw.h"
#include "formats/raw/PefFileStruct.h"
#include "formats/raw/SrwFileStruct.h"

#include "support/DevelopmentRoad.h"

namespace DevelopmentRoadTestLocal {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;

using Nemro::TestSupport::RoadPlanes;

void opaque(DS::PixelPlane& plane)
{
    if (!plane.hasChannel(DS::Alpha)) return;
    const float one = 1.0f;
    plane.channelWriteOnly(DS::Alpha)->fillRect(Nemro::Detail::RectT<int>(0, 0, plane.width(), plane.height()), &one);
}

// The loaders' road (RawFormat::LoadPlane) with the reference demosaic and conversion.
template <class Struct>
RoadPlanes referenceRoad(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    Struct raw(&buffer);
    RoadPlanes out;
    if (!raw.ReadHeader()) return out;
    FF::PContainerNode root;
    if (!raw.ReadMetaData(root)) return out;
    raw.SetCodec();
    DS::PixelPlane work;
    raw.ReadRawImage(work, nullptr);
    raw.BuildLinearizationTable();
    raw.Linearize(work, nullptr);
    raw.SetMatrix();
    raw.PreTransform();
    FF::CameraSensor::SetWhiteBalance(work, raw.WhiteBalance, nullptr);
    FF::DemosaicOptions whole;
    whole.bandRows = 48;
    FF::CameraSensor::DeMosaic(work, raw.CFAPattern, nullptr, whole);
    FF::CameraSensor::Rotate(work, raw.Orientation);
    opaque(work);
    EXPECT_EQ(raw.CameraToPCS.width(), 3);
    DS::ProgressData progress;
    FF::CameraSensor::ConvertToRGB(work, raw.CameraToPCS, &progress);
    out.linear = work;
    FF::CameraSensor::SetToneCurve(work, raw.ToneCurve, nullptr);
    out.developed = work;
    return out;
}

// A grainy scene with edges, 12 bits above a black of 128.
std::vector<uint16_t> scene(uint32_t w, uint32_t h)
{
    std::mt19937 rng(w * 131 + h);
    std::uniform_int_distribution<int> grain(0, 60);
    std::vector<uint16_t> s(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const int edge = ((x / 9 + y / 13) % 3) * 1100;
            s[size_t(y) * w + x] = uint16_t(128 + edge + (x * 5 + y * 3) % 700 + grain(rng));
        }
    return s;
}

template <class Struct, class Format>
void expectSameBits(const QByteArray& bytes, const std::string& where)
{
    Nemro::TestSupport::expectRoadsGiveSameBits<Format>(bytes, referenceRoad<Struct>, where);
}

const std::vector<std::pair<uint32_t, uint32_t>> sizes = {{2, 2}, {65, 63}, {64, 64}, {70, 65}, {130, 129}, {97, 320}};

TEST(DevelopmentRoad, PefGivesTheBitsOfTheRoadThatKeepsEveryPlaneWhole)
{
    for (const auto& [w, h] : sizes)
        for (uint32_t orientation : {0u, 6u}) {
            PefWriter::Pef p;
            p.width = w;
            p.height = h;
            p.samples = scene(w, h);
            p.whitePoint = {2100, 1000, 1000, 1450};
            p.blackLevel = {128, 128, 128, 128};
            p.orientation = orientation;
            expectSameBits<FF::PefFileStruct, FF::FileFormatPef>(PefWriter::Write(p),
                                                                 "PEF " + std::to_string(w) + "x" + std::to_string(h) +
                                                                     " orientation " + std::to_string(orientation));
        }
}

TEST(DevelopmentRoad, SrwGivesTheBitsOfTheRoadThatKeepsEveryPlaneWhole)
{
    // (The SRW reader refuses a 2 x 2 frame as damaged.)
    for (const auto& [w, h] : std::vector<std::pair<uint32_t, uint32_t>>(sizes.begin() + 1, sizes.end()))
        for (const QByteArray& cfa : {QByteArray("\x00\x01\x01\x02", 4), QByteArray("\x01\x02\x00\x01", 4)}) {
            SrwWriter::Options o;
            o.width = w;
            o.height = h;
            o.cfa = cfa;
            o.wbLevels = {2048, 1024, 1024, 1600};
            expectSameBits<FF::SrwFileStruct, FF::FileFormatSRW>(SrwWriter::Write(o, SrwWriter::Words(scene(w, h))),
                                                                 "SRW " + std::to_string(w) + "x" + std::to_string(h) +
                                                                     " pattern " + std::to_string(int(cfa[0])));
        }
}

}  // namespace DevelopmentRoadTestLocal
