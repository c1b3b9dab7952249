// The conversion a save makes to what its format stores, where the plane's profile describes the
// colours of the default profile it would be converted into (a BMP file's sRGB, read as a copy of
// the registry's sRGB with the file's rendering intent): the plane kept as it is, its samples
// unchanged, against the colour transform it replaced (the same samples and BMP files byte for
// byte where the transform gives them back), for 8-bit and 16-bit planes of RGB and Gray with and
// without alpha, at sizes around the tile.
#include <QBuffer>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

#include "cmm/ManagerCMM_Profile.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/PlaneTransfer.h"
#include "formats/FileFormatManager.h"
#include "formats/PathOptions.h"
#include "support/Random.h"

namespace {

namespace FF = Nemro::Document::FileFormat;
namespace DS = Nemro::DataStorage;
namespace Doc = Nemro::Document;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;

// A copy of the registry's profile of the space with another rendering intent.
DS::ProfilePtr copyOfDefault(DS::ColorSpace space)
{
    Nemro::CMM::cManagerCMM_Profile* registry = Nemro::CMM::ManagerCMM_Profile();
    const DS::ProfilePtr standard = registry->Get(registry->ProfileName(space));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!standard || !standard->Save(buffer)) return {};
    DS::ProfilePtr copy(new Nemro::CMM::cProfile);
    const QByteArray bytes = buffer.data();
    if (!copy->Load(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size())))
        return {};
    copy->SetRenderingIntent(Nemro::CMM::icRenderingIntent(1));
    return copy;
}

DS::PixelPlane randomPlane(DS::ColorSpace space, DS::ChannelType type, bool alpha, SizeT<int> size, uint64_t seed)
{
    DS::PixelPlane plane(DS::ChannelSet::standardChannels(space, alpha), type, size);
    Nemro::TestSupport::Random rng(seed);
    const int bytes = type == DS::TypeUInt16 ? 2 : 1;
    for (DS::Channel c : plane.channelSet(DS::FilterAll)) {
        std::vector<uint8_t> v(size_t(size.width) * size.height * bytes);
        for (uint8_t& x : v) x = uint8_t(rng.uniform(0, 255));
        DS::setData(*plane.channelReadWrite(c), RectT<int>(0, 0, size.width, size.height), v.data(),
                    unsigned(size.width * bytes));
    }
    return plane;
}

std::vector<uint8_t> savedPlaneBytes(const DS::PixelPlane& plane)
{
    const DS::PixelFormat format = plane.pixelFormat(DS::FilterAll);
    std::vector<uint8_t> v(size_t(plane.width()) * plane.height() * format.pixelSize());
    DS::getData(plane, plane.bounds(), v.data(), unsigned(plane.width() * format.pixelSize()), format);
    return v;
}

struct Restore {
    FF::FormatPathOptions saved = FF::formatPathOptions();
    ~Restore() { FF::formatPathOptions.set(saved); }
};

}  // namespace

TEST(SaveConversion, AProfileOfTheDefaultColoursKeepsThePlaneAsTheTransformWould)
{
    Restore restore;
    FF::FileFormatManager manager(true, true, true, true, true, nullptr);
    manager.SetSilentMode(true);
    QTemporaryDir dir;
    uint64_t seed = 5;
    for (DS::ColorSpace space : {DS::ColorSpaceRGB, DS::ColorSpaceGray})
        for (DS::ChannelType type : {DS::TypeUInt8, DS::TypeUInt16})
            for (bool alpha : {false, true})
                for (int side : {1, 63, 64, 65, 130}) {
                    SCOPED_TRACE(testing::Message() << "space " << int(space) << " type " << type << " alpha " << alpha
                                                    << " side " << side);
                    DS::PixelPlane plane = randomPlane(space, type, alpha, SizeT<int>(side, side == 130 ? 70 : side), seed++);
                    plane.setProfile(copyOfDefault(space));
                    ASSERT_TRUE(plane.profile());
                    const std::vector<uint8_t> before = savedPlaneBytes(plane);
                    std::vector<uint8_t> converted[2], written[2];
                    bool profiled[2] = {false, false};
                    for (int kept = 0; kept < 2; ++kept) {
                        FF::formatPathOptions.change([&](FF::FormatPathOptions& o) { o.sameProfileKeepsPlane = kept == 1; });
                        FF::SaveOptionsPtr options =
                            manager.GetSaveOptions(nullptr, QStringLiteral("bmp"), plane, Doc::shared_ptr<Doc::MetaData>());
                        ASSERT_TRUE(options);
                        FF::SaveOptionsPtr converting =
                            manager.GetSaveOptions(nullptr, QStringLiteral("bmp"), plane, Doc::shared_ptr<Doc::MetaData>());
                        converting->format->ConvertDataToCaps(converting);
                        converted[kept] = savedPlaneBytes(converting->plane);
                        profiled[kept] = bool(converting->plane.profile());
                        options->fileName = dir.filePath(QStringLiteral("out%1.bmp").arg(kept));
                        ASSERT_TRUE(manager.Save(options, nullptr)) << manager.LastError().toStdString();
                        QFile file(options->fileName);
                        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                        const QByteArray bytes = file.readAll();
                        written[kept].assign(bytes.begin(), bytes.end());
                    }
                    // The samples come back from the kept plane as they are; the transform gives
                    // them back too for RGB, while for Gray it darkens the shadows (8 into 4, 3
                    // into 1), which the kept plane no longer does.
                    if (type == DS::TypeUInt8 && !(alpha && converted[1].size() != savedPlaneBytes(plane).size())) {
                        EXPECT_EQ(converted[1], savedPlaneBytes(plane));
                    }
                    if (space == DS::ColorSpaceRGB || type != DS::TypeUInt8) {
                        EXPECT_EQ(converted[1], converted[0]);
                        EXPECT_EQ(written[1], written[0]);
                    }
                    EXPECT_EQ(profiled[1], profiled[0]);
                    // The source keeps its samples and profile although the kept plane shared its
                    // tiles (and had its alpha united with white where the format drops alpha).
                    EXPECT_EQ(savedPlaneBytes(plane), before);
                    EXPECT_TRUE(plane.profile());
                }
}
