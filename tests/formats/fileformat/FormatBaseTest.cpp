/*
 * Tests the parts that file formats share, using StubFormat in place of a real format. The census
 * compares what an image uses with what the format can hold and reports two bit sets: the features
 * in use and those that saving would lose. Save options turn the user's choices into lost features
 * again, and the conversion then changes the pixels to fit. The remaining tests cover the choice
 * of colour profile, the document built from a loaded plane, and the answers of a format that does
 * not support an operation.
 */
#include <cstring>

#include <QBuffer>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "TestFormats.h"
#include "cmm/ManagerCMM_Profile.h"
#include "document/layers/ArtisticLayer.h"
#include "document/layers/LayerGroup.h"
#include "document/layers/RasterLayer.h"

using namespace Nemro::FormatTest;
using Nemro::Detail::PointT;
using Nemro::Detail::RectT;
using Nemro::Detail::SizeT;
namespace Doc = Nemro::Document;
namespace CMM = Nemro::CMM;

namespace {

DS::PixelPlane rgbPlane(DS::ChannelType type, SizeT<int> size, bool alpha)
{
    return DS::PixelPlane(DS::ChannelSet::standardChannels(DS::ColorSpaceRGB, alpha), type, size);
}

// The value is passed on as a raw pointer, so T must be the sample type of the channel: uint8_t
// for TypeUInt8, float for TypeFloat. The default rectangle is far larger than the planes used
// here and relies on fillRect to clip it.
template <typename T>
void fill(DS::PixelPlane& plane, DS::Channel id, T value, RectT<int> rect = RectT<int>(0, 0, 1 << 20, 1 << 20))
{
    plane.channelReadWrite(id)->fillRect(rect, &value);
}

// Reads a sample by asking whether a one-pixel rectangle has a single value. It always does, and
// the call stores that value in v.
template <typename T>
T sampleAt(const DS::PixelPlane& plane, DS::Channel id, int x, int y)
{
    T v{};
    plane.channelReadOnly(id)->isMonotone(RectT<int>(x, y, x + 1, y + 1), &v);
    return v;
}

struct Census {
    uint32_t caps;
    uint32_t lost;
};

Census census(const StubFormat& format, const DS::PixelPlane& plane, const DS::ProfilePtr& profile = DS::ProfilePtr(),
              const Doc::shared_ptr<Doc::MetaData>& meta = Doc::shared_ptr<Doc::MetaData>())
{
    // Both sets start with 16 bits set, so a bit that CollectFeatures fails to clear shows up in
    // the result.
    FF::BaseCaps caps(0xFFFF);
    FF::LostFeatures lost(0xFFFF);
    format.CollectFeatures(plane, profile, meta, caps, lost);
    return {uint32_t(caps), uint32_t(lost)};
}

// Asking for a section with write access creates it, so naming it is enough here.
Doc::shared_ptr<Doc::MetaData> metaWith(std::initializer_list<const char*> sections)
{
    Doc::shared_ptr<Doc::MetaData> meta(new Doc::MetaData);
    for (const char* s : sections) meta->rwGetSection(s);
    return meta;
}

const StubFormat png(2, "Portable Network Graphics (*.png)", 0x7);
const StubFormat jpeg(3, "Joint Photographic Experts Group (*.jpg *.jpeg)", 0xD, 65535);
const StubFormat psd(5, "Photoshop Format (*.psd)", 0x2F, 30000);

}  // namespace

TEST(FormatCensus, OpaqueAlphaIsNotUsedButOnePixelBelowFullIs)
{
    // 65 is one more than a tile, so the pixel changed below lies alone in the last tile. The
    // census must look that far to find it.
    DS::PixelPlane plane = rgbPlane(DS::TypeUInt8, SizeT<int>(65, 65), true);
    fill<uint8_t>(plane, DS::Alpha, 255);
    EXPECT_EQ(census(jpeg, plane).caps, 0u);
    fill<uint8_t>(plane, DS::Alpha, 254, RectT<int>(64, 64, 65, 65));
    const Census c = census(jpeg, plane);
    EXPECT_EQ(c.caps, uint32_t(FF::CapAlpha));
    EXPECT_EQ(c.lost, uint32_t(FF::LostAlpha));
    // Alpha is in use here as well, but this format can hold it, so nothing is lost.
    EXPECT_EQ(census(png, plane).lost, 0u);

    // Full opacity depends on the sample type: 65535 for 16 bits, 1.0 for float and double.
    for (DS::ChannelType type : {DS::TypeUInt16, DS::TypeFloat, DS::TypeDouble}) {
        DS::PixelPlane p = rgbPlane(type, SizeT<int>(3, 3), true);
        if (type == DS::TypeUInt16) fill<uint16_t>(p, DS::Alpha, 65535);
        if (type == DS::TypeFloat) fill<float>(p, DS::Alpha, 1.0f);
        if (type == DS::TypeDouble) fill<double>(p, DS::Alpha, 1.0);
        EXPECT_EQ(census(png, p).caps, 0u) << type;
    }
}

TEST(FormatCensus, OnlyAnOwnProfileObjectOrCmykCountsAsAProfile)
{
    CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
    // The registry hands out shared objects, and the census goes by the object: its sRGB does not
    // count as a profile, while an equal one created separately does.
    const DS::ProfilePtr standard = registry->Get(QStringLiteral("*sRGB"));
    DS::PixelPlane plane = rgbPlane(DS::TypeUInt8, SizeT<int>(4, 4), false);
    EXPECT_EQ(census(png, plane, standard).caps, 0u);
    const DS::ProfilePtr equal = CMM::cProfile::Create_sRGB();
    EXPECT_EQ(census(png, plane, equal).caps, uint32_t(FF::CapProfile));

    DS::PixelPlane cmyk(DS::ChannelSet::standardChannels(DS::ColorSpaceCMYK, false), DS::TypeUInt8, SizeT<int>(2, 2));
    // For CMYK even the registry's own profile counts.
    EXPECT_EQ(census(png, cmyk, registry->Get(QStringLiteral("*CMYK"))).caps, uint32_t(FF::CapProfile));

    // A format that changes the colour space drops the profile question.
    StubFormat gray(9, "Gray (*.gry)", 0x7);
    gray.trueSpace = DS::ColorSpaceGray;
    const Census c = census(gray, plane, equal);
    EXPECT_EQ(c.caps, 0u);
    EXPECT_EQ(c.lost, uint32_t(FF::LostColorSpace));
}

TEST(FormatCensus, MetadataSectionsByName)
{
    const DS::PixelPlane plane = rgbPlane(DS::TypeUInt8, SizeT<int>(2, 2), false);
    // These two sections do not count as metadata worth a warning.
    EXPECT_EQ(census(png, plane, {}, metaWith({"/TMP", "/TEXT"})).caps, 0u);
    // NEMRO sets 0x40, which is not among the 0x7 this format can hold, so it is reported as lost
    // with 0x10.
    const Census own = census(png, plane, {}, metaWith({"/TMP", "/TEXT", "/NEMRO"}));
    EXPECT_EQ(own.caps, 0x40u);
    EXPECT_EQ(own.lost, 0x10u);
    // GPS counts like EXIF, as 0x8. The png stub's 0x7 lacks that bit, while jpeg's 0xD has it and
    // loses nothing.
    const Census exif = census(png, plane, {}, metaWith({"/GPS"}));
    EXPECT_EQ(exif.caps, 0x8u);
    EXPECT_EQ(exif.lost, 0x8u);
    EXPECT_EQ(census(jpeg, plane, {}, metaWith({"/EXIF"})).lost, 0u);

    Doc::shared_ptr<Doc::MetaData> author = metaWith({"/STD"});
    author->rwGetSection("/STD")->SetValue("Author", QStringLiteral("Someone"));
    EXPECT_EQ(census(png, plane, {}, author).caps, 0x8u);
    // STD without author or copyright is nothing.
    Doc::shared_ptr<Doc::MetaData> plainStd = metaWith({"/STD"});
    plainStd->rwGetSection("/STD")->SetValue("CreationDate", 1);
    EXPECT_EQ(census(png, plane, {}, plainStd).caps, 0u);
    // Names compare exactly.
    EXPECT_EQ(census(png, plane, {}, metaWith({"/exif"})).caps, 0x40u);
}

TEST(FormatCensus, DocumentFormCountsSnapshotsAndLayers)
{
    Doc::shared_ptr<Doc::DocumentData> document(new Doc::DocumentData);
    document->SetSize(SizeT<int>(4, 4));
    Doc::shared_ptr<Doc::Layer> raster(new Doc::RasterLayer);
    auto* artisticLayer = new Doc::ArtisticLayer;
    artisticLayer->SetDataHolder(Doc::ArtisticLayer::HolderPtr(new Doc::ArtisticLayer::sDataHolder));
    Doc::shared_ptr<Doc::Layer> artistic(artisticLayer);
    document->internalAddLayer(raster, 0, 0, Doc::InsertAbove);
    document->internalAddLayer(artistic, 0, 0, Doc::InsertAbove);
    Doc::snapshots_t snapshots;
    snapshots.records.push_back({document, QString()});
    // No snapshot is active, so none is counted, but the layers still are: of 0x60 the format's
    // 0x2F covers 0x20 and loses 0x40, reported as 0x10.
    snapshots.activeIndex = -1;

    const DS::PixelPlane plane = rgbPlane(DS::TypeUInt8, SizeT<int>(4, 4), false);
    FF::BaseCaps caps;
    FF::LostFeatures lost;
    psd.CollectFeatures(snapshots, plane, caps, lost);
    EXPECT_EQ(uint32_t(caps), 0x60u);
    EXPECT_EQ(uint32_t(lost), 0x10u);

    // An active snapshot adds 0x10 to the features, and 0x20 to the losses, as 0x2F lacks that bit
    // too.
    snapshots.activeIndex = 0;
    psd.CollectFeatures(snapshots, plane, caps, lost);
    EXPECT_EQ(uint32_t(caps), 0x70u);
    EXPECT_EQ(uint32_t(lost), 0x30u);

    // Option flag 0x4 skips the layer census.
    StubFormat skipping(5, "Photoshop Format (*.psd)", 0x2F);
    skipping.SetOptionFlags(0x4);
    skipping.CollectFeatures(snapshots, plane, caps, lost);
    // The same variable held 0x70 before the call, so the sets are written anew and not added to.
    EXPECT_EQ(uint32_t(caps), 0x10u);
}

TEST(FormatSaveOptions, OptionsToLostFeaturesRecomputesFiveBits)
{
    // Five of the features are in 0x6E and none is used yet, so each sets its lost bit. The bits
    // 0x80 and 0x100 come from the census and pass through unchanged.
    FF::FileSaveOptionsHDR options(&png, DS::ColorSpaceRGB, DS::TypeUInt8, FF::BaseCaps(0x6E),
                                   FF::LostFeatures(0x80 | 0x100), false);
    EXPECT_EQ(uint32_t(options.OptionsToLostFeatures()), 0x2u | 0x4u | 0x8u | 0x40u | 0x10u | 0x80u | 0x100u);
    options.SetUsedAlpha(true);
    options.SetUsedLayers(true);
    // Using alpha and layers clears 0x2 and 0x40; the other bits stay.
    EXPECT_EQ(uint32_t(options.OptionsToLostFeatures()), 0x4u | 0x8u | 0x10u | 0x80u | 0x100u);
    options.SetUsedAlpha(false);
    EXPECT_EQ(uint32_t(options.used), uint32_t(FF::CapLayers));
}

TEST(FormatConversion, UniteWithWhiteComposites8BitSamplesExactly)
{
    // 65 x 65 crosses a tile border: the corner tile has its own alpha.
    DS::PixelPlane plane = rgbPlane(DS::TypeUInt8, SizeT<int>(65, 65), true);
    fill<uint8_t>(plane, DS::Red, 0);
    fill<uint8_t>(plane, DS::Green, 200);
    fill<uint8_t>(plane, DS::Blue, 77);
    fill<uint8_t>(plane, DS::Alpha, 128);
    // The column x = 64 becomes transparent and the pixel (0, 64) opaque, which gives both
    // extremes beside the half-transparent rest.
    fill<uint8_t>(plane, DS::Alpha, 0, RectT<int>(64, 0, 65, 65));
    fill<uint8_t>(plane, DS::Alpha, 255, RectT<int>(0, 64, 1, 65));
    FF::FileFormatBase::UniteWithWhite(plane);
    EXPECT_FALSE(plane.hasChannel(DS::Alpha));
    EXPECT_EQ(sampleAt<uint8_t>(plane, DS::Red, 3, 3), 127);           // 0 * 128 / 255 + 127
    // The formula is c * a / 255 + (255 - a) in whole numbers: 25600 / 255 is cut to 100, and 100
    // + 127 gives 227. Rounding in another way would change saved files by a step.
    EXPECT_EQ(sampleAt<uint8_t>(plane, DS::Green, 3, 3), 200 * 128 / 255 + 127);
    EXPECT_EQ(sampleAt<uint8_t>(plane, DS::Green, 64, 10), 255);       // alpha 0
    EXPECT_EQ(sampleAt<uint8_t>(plane, DS::Blue, 0, 64), 77);          // alpha full
}

TEST(FormatConversion, UniteWithWhiteInFloat)
{
    DS::PixelPlane plane = rgbPlane(DS::TypeFloat, SizeT<int>(2, 2), true);
    fill<float>(plane, DS::Red, 0.5f);
    fill<float>(plane, DS::Alpha, 0.25f);
    FF::FileFormatBase::UniteWithWhite(plane);
    // The same formula with 1.0 as full: 0.125 + 0.75 = 0.875, without cutting.
    EXPECT_FLOAT_EQ(sampleAt<float>(plane, DS::Red, 1, 1), 0.5f * 0.25f + 0.75f);
}

TEST(FormatConversion, ConvertDataToCapsFlattensLostAlphaAndChangesTheSampleType)
{
    StubFormat eightBit(3, "Joint Photographic Experts Group (*.jpg *.jpeg)", 0xD);
    // The format stores 8 bits while the plane has 16, which makes LostChannelType apply.
    eightBit.trueType = DS::TypeUInt8;
    DS::PixelPlane plane = rgbPlane(DS::TypeUInt16, SizeT<int>(3, 3), true);
    fill<uint16_t>(plane, DS::Red, 65535);
    fill<uint16_t>(plane, DS::Alpha, 0);
    FF::SaveOptionsPtr options(
        new FF::FileSaveOptionsHDR(&eightBit, DS::ColorSpaceRGB, DS::TypeUInt16, FF::CapAlpha,
                                   FF::LostFeatures(FF::LostAlpha | FF::LostChannelType), false));
    // The conversion works on the plane held by the options and leaves its result there.
    options->plane = plane;
    eightBit.ConvertDataToCaps(options);
    EXPECT_EQ(options->plane.colorChannelType(), DS::TypeUInt8);
    EXPECT_FALSE(options->plane.hasChannel(DS::Alpha));
    EXPECT_EQ(sampleAt<uint8_t>(options->plane, DS::Red, 2, 2), 255);
    // Red was full to begin with and would be 255 either way; green shows that the flattening took
    // place.
    EXPECT_EQ(sampleAt<uint8_t>(options->plane, DS::Green, 2, 2), 255);  // 0 under alpha 0 -> white
}

TEST(FormatProfiles, VerificationKeepsAFilesOwnSrgbNamedProfile)
{
    CMM::cManagerCMM_Profile* registry = CMM::ManagerCMM_Profile();
    const DS::ProfilePtr standard = registry->Get(QStringLiteral("*sRGB"));

    // The program's own built-in profile read back from a file: replaced by the registry's.
    QBuffer bytes;
    ASSERT_TRUE(standard->Save(bytes));
    DS::ProfilePtr builtIn(new CMM::cProfile);
    ASSERT_TRUE(builtIn->Load(reinterpret_cast<const unsigned char*>(bytes.data().constData()),
                              static_cast<unsigned long>(bytes.data().size())));
    // The pointer is passed by reference and may be exchanged, so the test compares objects and
    // not their content.
    FF::FileFormatBase::VerificationProfile(builtIn, DS::ColorSpaceRGB);
    EXPECT_EQ(builtIn.get(), standard.get());

    // Another RGB profile that calls itself "sRGB IEC61966-2.1" is the file's own and stays.
    DS::ProfilePtr own = CMM::cProfile::Create_sRGB();
    // A changed red colorant makes the profile differ from the built-in one while its name stays
    // the same. The name alone must not lead to a replacement, or the file's colours would shift.
    own->SetTag(CMM::icSigRedColorantTag, CMM::sCIEXYZ(0.5f, 0.25f, 0.02f));
    const CMM::cProfile* ownObject = own.get();
    FF::FileFormatBase::VerificationProfile(own, DS::ColorSpaceRGB);
    EXPECT_EQ(own.get(), ownObject);

    // An RGB profile on a gray image does not fit: the default gray profile replaces it.
    DS::ProfilePtr misfit = CMM::cProfile::Create_sRGB();
    FF::FileFormatBase::VerificationProfile(misfit, DS::ColorSpaceGray);
    EXPECT_EQ(misfit.get(), registry->Get(QStringLiteral("*Gray22")).get());
}

TEST(FormatLoading, LoadDataNamesTheLayerFromItsAlpha)
{
    struct Case {
        DS::ChannelType type;
        bool alpha;
        bool opaque;
        const char* name;
    };
    // The name depends on the alpha channel: present and full gives Background, missing or not
    // full gives Layer 1. With double samples the name is Layer 1 even when alpha is full.
    const Case cases[] = {{DS::TypeUInt8, false, false, "Layer 1"},
                          {DS::TypeUInt8, true, true, "Background"},
                          {DS::TypeUInt8, true, false, "Layer 1"},
                          {DS::TypeFloat, true, true, "Background"},
                          {DS::TypeDouble, true, true, "Layer 1"}};
    for (const Case& c : cases) {
        StubFormat format(2, "Portable Network Graphics (*.png)", 0x7);
        format.loadPlane = rgbPlane(c.type, SizeT<int>(5, 5), c.alpha);
        // In the case that is not opaque the alpha channel stays as created, which is not full.
        if (c.alpha && c.opaque) {
            if (c.type == DS::TypeUInt8) fill<uint8_t>(format.loadPlane, DS::Alpha, 255);
            if (c.type == DS::TypeFloat) fill<float>(format.loadPlane, DS::Alpha, 1.0f);
            if (c.type == DS::TypeDouble) fill<double>(format.loadPlane, DS::Alpha, 1.0);
        }
        Doc::snapshots_t snapshots;
        // The pixels come from loadPlane, so no device is needed.
        ASSERT_TRUE(format.LoadData(nullptr, snapshots, nullptr));
        ASSERT_EQ(snapshots.records.size(), 1u);
        const Doc::DocumentData& doc = *snapshots.records[0].document;
        ASSERT_EQ(doc.Root()->GetChildren().size(), 1u);
        EXPECT_EQ(doc.Root()->GetChildren()[0]->Name(), QString::fromLatin1(c.name)) << c.type;
        EXPECT_EQ(doc.Size().width, 5);
        EXPECT_EQ(doc.GetActiveLayers().layers.size(), 1u);
    }
    // Without a loadPlane the load fails: the list of snapshots must stay empty, and the reason is
    // kept in LastError.
    StubFormat failing(2, "Portable Network Graphics (*.png)", 0x7);
    Doc::snapshots_t none;
    EXPECT_FALSE(failing.LoadData(nullptr, none, nullptr));
    EXPECT_TRUE(none.records.empty());
    EXPECT_EQ(failing.LastError(), "Damaged file!");
}

TEST(FormatDefaults, UnsupportedOperationsAnswerFalse)
{
    QImage image;
    // The error text is set although png is const, so it can be read after a failed call on a
    // shared format object.
    EXPECT_FALSE(png.LoadThumbnail(nullptr, image, 128, nullptr));
    EXPECT_EQ(png.LastError(), "Bad File Format");
    FF::ImageInfoStruct info;
    EXPECT_FALSE(png.GetImageInfo(nullptr, info));
    EXPECT_TRUE(png.GetThumbnailSizes(nullptr).isEmpty());
    // Without a limit of its own, as jpeg and psd have, a format answers with the largest 32-bit
    // number.
    EXPECT_EQ(png.GetMaxSaveSide(), 0xFFFFFFFFu);
}
