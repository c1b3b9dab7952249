// Creating the first document from an image, editors by name, and the thumbnail framing.
#include <gtest/gtest.h>

#include "document/UserCommands.h"
#include "document/layers/MetaData.h"
#include "document/layers/RasterLayer.h"
#include "support/DenseChannel.h"

using namespace Nemro;
using namespace Nemro::Document;
namespace DS = Nemro::DataStorage;
using Nemro::Detail::SizeT;

// The plane handed to CreateDocument is the one inspected afterwards, so the new alpha channel has
// to appear in the caller's own plane and not just in the layer.
TEST(DocumentCommands, CreateDocumentAddsOpaqueAlphaOnlyToRasterDocuments)
{
    struct Case {
        eLayerType kind;
        bool alpha;
        bool expectAlpha;
        int type;
    };
    const Case cases[] = {
        {LayerTypeRaster, false, true, DS::TypeUInt8},  {LayerTypeRaster, false, true, DS::TypeUInt16},
        {LayerTypeRaster, false, true, DS::TypeFloat},  {LayerTypeRaster, true, true, DS::TypeUInt8},
        {LayerTypeShapes, false, false, DS::TypeUInt8}, {LayerTypeArtistic, false, false, DS::TypeUInt8},
    };
    for (const Case& c : cases) {
        SharedPtr<DS::PixelPlane> plane(
            new DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, c.alpha), c.type, {65, 3}));
        snapshots_t s;
        Layer* layer = UserCommands::CreateDocument(s, c.kind, plane, QImage(), -1);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(s.records.size(), 1u);
        EXPECT_EQ(plane->hasChannel(DS::Alpha), c.expectAlpha);
        // The content is read only where the call itself added the channel; an alpha the plane
        // brought along was never filled by this test.
        if (c.expectAlpha && !c.alpha) {
            const auto model = TestSupport::DenseChannel::fromChannel(*plane->channelReadOnly(DS::Alpha));
            if (c.type == DS::TypeUInt8) {
                // (64, 2) is the last pixel of the 65 by 3 plane, so a fill that stops short in
                // either direction is caught. Opaque means full scale of the type: 255, 65535 or
                // 1.0.
                EXPECT_EQ(model.value<uint8_t>(64, 2), 255);
            }
            if (c.type == DS::TypeUInt16) {
                EXPECT_EQ(model.value<uint16_t>(64, 2), 65535);
            }
            if (c.type == DS::TypeFloat) {
                EXPECT_EQ(model.value<float>(64, 2), 1.0f);
            }
        }
        const auto& doc = s.records.front().document;
        EXPECT_EQ(doc->Size(), (SizeT<int>(65, 3)));
        EXPECT_EQ(layer->Name(), "Layer 1");
        EXPECT_EQ(layer->Type(), c.kind == LayerTypeRaster ? LayerTypeRaster : c.kind);
        const auto& std = doc->GetMetaData()->GetSection("/STD");
        ASSERT_TRUE(std);
        EXPECT_EQ(std->GetValue("XResolution").toInt(), 72);
        EXPECT_EQ(std->GetValue("YResolution").toInt(), 72);
        EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 2);
        EXPECT_TRUE(std->GetValue("CreationDate").isValid());
    }
}

TEST(DocumentCommands, FitDocumentSizeToThumbnailSize)
{
    struct Case {
        SizeT<int> in, out;
    };
    // The longer side becomes 100 and the other is scaled and rounded: 200 * 100 / 300 = 66.7
    // gives 67. Small sizes are enlarged, 50 by 25 becoming 100 by 50. An extreme ratio rounds to
    // nothing, 1 * 100 / 1000 = 0.1 giving 0, so a caller can receive a zero side.
    const Case cases[] = {{{300, 200}, {100, 67}}, {{200, 300}, {67, 100}}, {{100, 50}, {100, 50}},
                          {{50, 25}, {100, 50}},   {{3, 3}, {100, 100}},    {{1000, 1}, {100, 0}}};
    for (const Case& c : cases) EXPECT_EQ(UserCommands::FitDocumentSizeToThumbnailSize(c.in, 100), c.out);
}

TEST(DocumentCommands, ThumbnailFraming)
{
    // A null image still yields a pixmap of the full size, wholly transparent.
    const QImage none = UserCommands::ConstructThumbnail(QImage(), 16).toImage();
    EXPECT_EQ(none.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(qAlpha(none.pixel(x, y)), 0);

    // Centred in 16 by 16, the 10 by 6 image starts at x = (16 - 10) / 2 = 3 and y = (16 - 6) / 2
    // = 5, and ends at (12, 10). The grey pixels probed below are these two corners, and (2, 5)
    // lies just outside.
    QImage red(10, 6, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 255));
    const QImage framed = UserCommands::ConstructThumbnail(red, 16).toImage();
    EXPECT_EQ(qAlpha(framed.pixel(2, 5)), 0);
    EXPECT_EQ(framed.pixel(3, 5), qRgb(0x80, 0x80, 0x80)) << "the frame on the image's outer pixels";
    EXPECT_EQ(framed.pixel(12, 10), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(framed.pixel(5, 7), qRgb(255, 0, 0));

    const QImage placed = UserCommands::PlaceThumbnailToCenter(red, 16).toImage();
    EXPECT_EQ(placed.pixel(5, 7), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(placed.pixel(0, 0)), 0);
}

TEST(DocumentCommands, CreateFilterByName)
{
    WorkSpace ws;
    // Neither an empty name nor a name without a class behind it may crash or succeed; both report
    // false.
    EXPECT_FALSE(UserCommands::CreateFilter(&ws, QString(), nullptr, false));
    EXPECT_FALSE(UserCommands::CreateFilter(&ws, "Nemro::Document::NoSuchEditor", nullptr, false));
}
