// The development road of a camera raw or DNG loader against a reference road a test builds from
// the file structure's own steps: the two planes a road ends with (the linear plane the loader
// keeps and the developed plane), the loader's road, and the bit-for-bit comparison of the two.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>

#include "datastorage/foundation/ForeignHandles.h"
#include "datastorage/pixels/PixelFormat.h"
#include "datastorage/pixels/PixelPlane.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/base/FileFormatError.h"
#include "document/layers/MetaData.h"

#include "support/PixelPlaneMetaType.h"

namespace Nemro::TestSupport {

// Every sample of the colour channels and alpha, in the plane's own sample type, as bytes.
inline std::vector<unsigned char> roadBits(const DataStorage::PixelPlane& plane)
{
    namespace DS = DataStorage;
    const int type = plane.channelType(DS::Red);
    const int size = type == -3 ? 4 : 2;
    DS::PixelFormat f;
    for (DS::Channel id : {DS::Red, DS::Green, DS::Blue, DS::Alpha})
        if (plane.hasChannel(id)) f.addChannel(id, type);
    const int n = f.count();
    std::vector<unsigned char> out(size_t(plane.width()) * size_t(plane.height()) * size_t(n) * size_t(size));
    if (!out.empty())
        DS::getData(plane, Detail::RectT<int>(0, 0, plane.width(), plane.height()), out.data(),
                    unsigned(plane.width() * n * size), f);
    return out;
}

struct RoadPlanes {
    DataStorage::PixelPlane linear, developed;
};

// The loader's own road: LoadPlane with the linear plane kept (the loader leaves it in the
// metadata, section "/TMP/FILTER_Raw", value "rawData").
template <class Format>
RoadPlanes loaderRoad(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    Format format;
    format.SetOptionFlags(Format::KeepRawData);
    RoadPlanes out;
    DataStorage::ProfilePtr profile;
    Document::shared_ptr<Document::MetaData> meta(new Document::MetaData());
    EXPECT_TRUE(format.LoadPlane(&buffer, out.developed, profile, meta, nullptr, nullptr))
        << format.LastError().toStdString();
    const auto& section = meta->GetSection("/TMP/FILTER_Raw");
    if (section && section->IsExistValue("rawData"))
        out.linear = section->GetValue("rawData").value<DataStorage::PixelPlane>();
    return out;
}

// `referenceRoad(bytes)` (a RoadPlanes; a format error it throws fails the case) against the
// road of loader `Format`: both planes must have the same size and bits. `where` names the case.
template <class Format, class ReferenceRoad>
void expectRoadsGiveSameBits(const QByteArray& bytes, ReferenceRoad referenceRoad, const std::string& where)
{
    RoadPlanes reference;
    try {
        reference = referenceRoad(bytes);
    } catch (const Document::FileFormat::FileFormatError& e) {
        FAIL() << where << ": " << e.Message().toStdString();
    }
    const RoadPlanes loaded = loaderRoad<Format>(bytes);
    ASSERT_GT(reference.developed.width(), 0) << where;
    ASSERT_EQ(loaded.linear.width(), reference.linear.width()) << where;
    ASSERT_EQ(loaded.linear.height(), reference.linear.height()) << where;
    EXPECT_TRUE(roadBits(loaded.linear) == roadBits(reference.linear)) << where << ": linear plane";
    ASSERT_EQ(loaded.developed.width(), reference.developed.width()) << where;
    ASSERT_EQ(loaded.developed.height(), reference.developed.height()) << where;
    EXPECT_TRUE(roadBits(loaded.developed) == roadBits(reference.developed)) << where << ": developed plane";
}

}  // namespace Nemro::TestSupport
