// Raster layers: plane setters, validation into a document's format (colour conversion
// included), moves, transforms and the mask merge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "TestHelpers.h"
#include "cmm/ColorTransfer.h"
#include "cmm/ManagerCMM_Profile.h"
#include "datastorage/pyramid/AffineTransform.h"
#include "document/layers/RasterLayer.h"

namespace RasterLayerTestLocal {

using namespace Nemro;
using namespace Nemro::Document;
using namespace Nemro::Document::TestHelpers;
using namespace Nemro::DataStorage;
using TestSupport::DenseChannel;

// Handing over a 0 by 0 plane leaves the layer with no plane at all, so Plane() tests false.
// Validation then has nothing to convert and builds a plane of the document's size at offset (0,
// 0), with empty opacity bounds because nothing is painted on it.
TEST(RasterLayer, EmptyPlaneIsDroppedAndValidationGivesATransparentDocumentPlane)
{
    RasterLayer layer;
    layer.SetPlane(RgbaPlane(ISize(0, 0), IRect()));
    EXPECT_FALSE(layer.Plane());
    // RasterPlane() can be asked for its width even while Plane() is null, and reports zero.
    EXPECT_EQ(layer.RasterPlane().width(), 0);
    EXPECT_TRUE(layer.OpacityBounds().isEmpty());
    const DocumentFrame doc = RgbDocument(ISize(100, 50));
    layer.InitValidation(&doc);
    ASSERT_TRUE(layer.Plane());
    EXPECT_EQ(layer.Plane()->size(), ISize(100, 50));
    EXPECT_EQ(layer.Offset(), IPoint(0, 0));
    EXPECT_TRUE(layer.OpacityBounds().isEmpty());
}

TEST(RasterLayer, ValidationConvertsSampleType)
{
    RasterLayer layer;
    PixelPlane::shared_ptr_t p(new PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt16, ISize(64, 64)));
    // 32896 is 128 * 257 and 65535 is 255 * 257, so both have an exact 8-bit counterpart (128 and
    // 255) and the expected values do not depend on how the conversion rounds.
    const uint16_t px[4] = {65535, 32896, 0, 65535};
    fill(*p.exclusiveData(), IRect(5, 5, 10, 10), px, p->pixelFormat(FilterAll));
    layer.SetPlane(p);
    const DocumentFrame doc = RgbDocument(ISize(64, 64));
    layer.InitValidation(&doc);
    ASSERT_EQ(layer.Plane()->channelType(ChannelNone), TypeUInt8);
    EXPECT_EQ(At8(*layer.Plane()->channelReadOnly(Red), 6, 6), 255);
    EXPECT_EQ(At8(*layer.Plane()->channelReadOnly(Green), 6, 6), 128);
    EXPECT_EQ(At8(*layer.Plane()->channelReadOnly(Alpha), 6, 6), 255);
    // The right and bottom edges are exclusive: the filled pixels run from 5 to 9 on both axes,
    // and the change of sample type must not widen or shrink that box.
    EXPECT_EQ(layer.OpacityBounds(), IRect(5, 5, 10, 10));
}

TEST(RasterLayer, ValidationIntoAnotherColourSpaceConvertsThroughTheColourEngine)
{
    // A Lab layer entering an sRGB document: its colours must be converted, not copied by
    // channel id (an RGB document has no L, a or b channel to copy into).
    const ProfilePtr srgb = CMM::ManagerCMM_Profile()->Get("*sRGB");
    const ProfilePtr lab = CMM::ManagerCMM_Profile()->Get("*Lab");
    ASSERT_TRUE(srgb);
    ASSERT_TRUE(lab);
    PixelPlane::shared_ptr_t p(new PixelPlane(ChannelSet::standardChannels(ColorSpaceLab, true), TypeUInt8, ISize(64, 64), lab));
    // In 8-bit Lab, 255 is full lightness and 128 is the neutral point of a and b, which makes
    // this colour white. The second colour has an Alpha of 200, so the test can tell an Alpha
    // carried over from one reset to opaque.
    const uint8_t white[4] = {255, 128, 128, 255};
    const uint8_t mid[4] = {128, 170, 90, 200};
    // The colours meet at x = 32, so the single-pixel checks further down read white at (3, 3) and
    // the second colour at (40, 3).
    fill(*p.exclusiveData(), IRect(0, 0, 32, 64), white, p->pixelFormat(FilterAll));
    fill(*p.exclusiveData(), IRect(32, 0, 64, 64), mid, p->pixelFormat(FilterAll));
    RasterLayer layer;
    layer.SetPlane(p);
    const DocumentFrame doc = RgbDocument(ISize(64, 64), TypeUInt8, srgb);
    layer.InitValidation(&doc);
    const PixelPlane& out = *layer.Plane();
    EXPECT_EQ(out.profile(), srgb);
    EXPECT_EQ(out.channelSet(FilterAll), ChannelSet::standardChannels(ColorSpaceRGB, true));

    // Reference: the colour engine's plane copy.
    PixelPlane ref(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, ISize(64, 64), srgb);
    // The reference has the same channels, sample type, size and profile as the validated plane,
    // so the samples can be compared one for one over both colours.
    CMM::copy(ref, *p, IRect(0, 0, 64, 64), IPoint(0, 0));
    for (Channel c : {Red, Green, Blue, Alpha})
        EXPECT_TRUE(TestSupport::sameSamples(*out.channelReadOnly(c), DenseChannel::fromChannel(*ref.channelReadOnly(c))))
            << int(c);
    // Checked apart from the reference, which would agree with the layer even if both were wrong.
    // The margin of 5 leaves room for rounding in the conversion.
    EXPECT_GE(At8(*out.channelReadOnly(Red), 3, 3), 250) << "Lab white is RGB white";
    EXPECT_EQ(At8(*out.channelReadOnly(Alpha), 40, 3), 200);
}

// The source here has a single colour channel, which validation must spread over Red, Green and
// Blue. Only one pixel is read because the whole plane has one colour.
TEST(RasterLayer, ValidationOfAnotherRgbProfileConverts)
{
    const ProfilePtr srgb = CMM::ManagerCMM_Profile()->Get("*sRGB");
    const ProfilePtr gray = CMM::ManagerCMM_Profile()->Get("*Gray22");
    ASSERT_TRUE(gray);
    // A gray layer in an RGB document becomes neutral RGB of the colour engine's value.
    PixelPlane::shared_ptr_t p(new PixelPlane(ChannelSet::standardChannels(ColorSpaceGray, true), TypeUInt8, ISize(64, 64), gray));
    const uint8_t px[2] = {100, 255};
    fill(*p.exclusiveData(), IRect(0, 0, 64, 64), px, p->pixelFormat(FilterAll));
    RasterLayer layer;
    layer.SetPlane(p);
    const DocumentFrame doc = RgbDocument(ISize(64, 64), TypeUInt8, srgb);
    layer.InitValidation(&doc);
    PixelPlane ref(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt8, ISize(64, 64), srgb);
    CMM::copy(ref, *p, IRect(0, 0, 64, 64), IPoint(0, 0));
    const int r = At8(*layer.Plane()->channelReadOnly(Red), 1, 1);
    EXPECT_EQ(r, At8(*ref.channelReadOnly(Red), 1, 1));
    // Equal Red and Blue show that the gray stayed neutral. The check for a value above zero then
    // rules out a blank plane, which would also have equal channels.
    EXPECT_EQ(r, At8(*layer.Plane()->channelReadOnly(Blue), 1, 1));
    EXPECT_GT(r, 0);
}

// A plane without Alpha is opaque: when validation rebuilds it (for the document's profile,
// sample type or Alpha) every pixel moves over, converted, and a new Alpha is opaque.
TEST(RasterLayer, ValidationOfAPlaneWithoutAlphaKeepsEveryPixel)
{
    const ProfilePtr srgb = CMM::ManagerCMM_Profile()->Get("*sRGB");
    const ProfilePtr lab = CMM::ManagerCMM_Profile()->Get("*Lab");
    ASSERT_TRUE(srgb);
    ASSERT_TRUE(lab);
    struct Case {
        ColorSpace space;
        bool sourceProfile;  // the plane carries the space's profile (otherwise none)
        // Sample types of the layer's plane and of the document. Where they differ, as in the
        // 16-bit to 8-bit row, validation has to convert the samples as well.
        int planeType, docType;
        // Whether the document's channel set has Alpha. The source planes never have it, so a true
        // value means validation must add the channel.
        bool docAlpha;
    } cases[] = {
        {ColorSpaceRGB, false, TypeUInt8, TypeUInt8, false},   {ColorSpaceRGB, false, TypeUInt16, TypeUInt16, false},
        {ColorSpaceRGB, false, TypeFloat, TypeFloat, false},   {ColorSpaceRGB, false, TypeUInt8, TypeUInt8, true},
        {ColorSpaceRGB, false, TypeUInt16, TypeUInt16, true},  {ColorSpaceRGB, false, TypeFloat, TypeFloat, true},
        {ColorSpaceRGB, false, TypeUInt16, TypeUInt8, false},  {ColorSpaceLab, true, TypeUInt8, TypeUInt8, false},
        {ColorSpaceLab, true, TypeUInt16, TypeUInt16, true},   {ColorSpaceLab, true, TypeFloat, TypeFloat, false},
    };
    for (const Case& c : cases) {
        // The planes are 1 by 2 and 65 by 66 pixels. The first is narrower than the colour split,
        // and the second goes just past 64, the step in which the translation tests see offsets
        // change.
        for (int side : {1, 65}) {
            const ISize size(side, side + 1);
            const IRect whole(0, 0, size.width, size.height);
            // Null for the RGB rows, whose planes go in without a profile. The same null later
            // decides whether the reference source needs the document's profile.
            const ProfilePtr own = c.sourceProfile ? (c.space == ColorSpaceLab ? lab : srgb) : ProfilePtr();
            PixelPlane::shared_ptr_t p(new PixelPlane(ChannelSet::standardChannels(c.space, false), c.planeType, size, own));
            // Two colours, split at x = 32 (a single column for the narrow plane).
            const double full = c.planeType == TypeUInt8 ? 255 : c.planeType == TypeUInt16 ? 65535 : 1.0;
            // Fractions of the full sample range, one for each channel in the order the channel
            // set is walked: 0.8 becomes 204 in 8 bits. The two sides differ in every channel, so
            // pixels taken from the wrong half show up.
            const double left[3] = {0.8, 0.3, 0.6}, right[3] = {0.2, 0.7, 0.45};
            int i = 0;
            for (Channel id : ChannelSet::standardChannels(c.space, false)) {
                DataChannel* ch = p.exclusiveData()->channelReadWrite(id);
                ASSERT_TRUE(ch);
                for (int half = 0; half < 2; ++half) {
                    const double v = (half ? right : left)[i] * full;
                    // All three forms are computed each time, but only the one matching planeType
                    // is used. For a 16-bit plane v can be 52428, which does not fit in u8, and u8
                    // is then ignored.
                    const uint8_t u8 = uint8_t(std::lround(v));
                    const uint16_t u16 = uint16_t(std::lround(v));
                    const float f = float(v);
                    // fillRect takes an untyped pointer, so it must point to a variable of the
                    // channel's own sample type.
                    const void* value = c.planeType == TypeUInt8    ? static_cast<const void*>(&u8)
                                        : c.planeType == TypeUInt16 ? static_cast<const void*>(&u16)
                                                                    : static_cast<const void*>(&f);
                    // For the plane of width 1 the split falls at min(32, 1) = 1: the left part
                    // covers the whole plane and the right part is empty, which is why the fill
                    // below is guarded.
                    const IRect r = half ? IRect(std::min(32, size.width), 0, size.width, size.height)
                                         : IRect(0, 0, std::min(32, size.width), size.height);
                    if (!r.isEmpty()) ch->fillRect(r, value);
                }
                ++i;
            }
            RasterLayer layer;
            layer.SetPlane(p);
            const DocumentFrame doc(size, ChannelSet::standardChannels(ColorSpaceRGB, c.docAlpha), c.docType, srgb);
            layer.InitValidation(&doc);
            ASSERT_TRUE(layer.Plane());
            const PixelPlane& out = *layer.Plane();
            EXPECT_EQ(out.profile(), srgb);
            EXPECT_EQ(out.channelSet(FilterAll), ChannelSet::standardChannels(ColorSpaceRGB, c.docAlpha));
            EXPECT_EQ(out.channelType(ChannelNone), c.docType);

            // Reference: the colour engine's copy of the plane, a plane without profile read as
            // being in the document's; a new Alpha is opaque.
            PixelPlane source(*p);
            // The profile is set on a separate plane object, so p, which went into the layer, is
            // not given one.
            if (!own) source.setProfile(srgb);
            PixelPlane ref(ChannelSet::standardChannels(ColorSpaceRGB, c.docAlpha), c.docType, size, srgb);
            CMM::copy(ref, source, whole, IPoint(0, 0));
            // The source has no Alpha to copy from, so the reference gets its opaque Alpha by
            // hand, again through a pointer of the document's sample type.
            if (c.docAlpha) {
                const uint8_t u8 = 255;
                const uint16_t u16 = 65535;
                const float f = 1.0f;
                ref.channelReadWrite(Alpha)->fillRect(whole, c.docType == TypeUInt8    ? static_cast<const void*>(&u8)
                                                             : c.docType == TypeUInt16 ? static_cast<const void*>(&u16)
                                                                                       : static_cast<const void*>(&f));
            }
            const std::string what = "space " + std::to_string(int(c.space)) + " type " + std::to_string(c.planeType) +
                                     " -> " + std::to_string(c.docType) + " alpha " + std::to_string(c.docAlpha) +
                                     " side " + std::to_string(side);
            for (Channel ch : ChannelSet::standardChannels(ColorSpaceRGB, c.docAlpha)) {
                EXPECT_TRUE(TestSupport::sameSamples(*out.channelReadOnly(ch),
                                                     DenseChannel::fromChannel(*ref.channelReadOnly(ch))))
                    << what << " channel " << int(ch);
            }
            const DenseChannel red = DenseChannel::fromChannel(*out.channelReadOnly(Red));
            // Comparing with the reference would also succeed if both planes were blank. The
            // colour at (0, 0) comes from the left half, whose Red cannot end up as zero.
            const bool zero = c.docType == TypeUInt8    ? red.value<uint8_t>(0, 0) == 0
                              : c.docType == TypeUInt16 ? red.value<uint16_t>(0, 0) == 0
                                                        : red.value<float>(0, 0) == 0.0f;
            EXPECT_FALSE(zero) << what;
            // Opacity bounds depend on an Alpha channel: with a new opaque one they cover the
            // plane, and without one they are empty although every pixel holds colour.
            if (c.docAlpha) EXPECT_EQ(layer.OpacityBounds(), whole) << what;
            else EXPECT_TRUE(layer.OpacityBounds().isEmpty()) << what;
        }
    }
}

TEST(RasterLayer, TranslateOfATransparentPlaneAndByZero)
{
    const DocumentFrame doc = RgbDocument(ISize(100, 100));
    BufferMgr mgr;
    RasterLayer layer;
    layer.SetPlane(RgbaPlane(ISize(100, 100), IRect()));
    layer.InitValidation(&doc);
    // Kept to compare identity, not content: a move by (0, 0) must leave the very same plane in
    // place.
    const PixelPlane* before = layer.Plane().data();
    layer.Translate(IPoint(0, 0), doc.Size(), mgr, XFormStrategies());
    EXPECT_EQ(layer.Plane().data(), before);
    layer.Translate(IPoint(-10, 0), doc.Size(), mgr, XFormStrategies());
    // The offset goes down to a multiple of 64, so -10 becomes -64. The plane then needs 64 + 100
    // = 164 columns to reach the document's right edge, and its height is unchanged.
    EXPECT_EQ(layer.Offset(), IPoint(-64, 0));
    EXPECT_EQ(layer.Plane()->size(), ISize(164, 100));
    EXPECT_TRUE(layer.OpacityBounds().isEmpty());
}

TEST(RasterLayer, TranslateMovesPixelsOfEveryChannel)
{
    const DocumentFrame doc = RgbDocument(ISize(130, 70));
    BufferMgr mgr;
    RasterLayer layer;
    layer.SetPlane(RgbaPlane(ISize(130, 70), IRect(100, 10, 120, 30), 77));
    layer.InitValidation(&doc);
    layer.Translate(IPoint(40, 5), doc.Size(), mgr, XFormStrategies());
    // A move to the right and down does not need a new origin. The plane grows instead: the
    // painted box ends at 120 + 40 = 160, past the document's width of 130, while its bottom at 30
    // + 5 = 35 still fits the 70 rows.
    EXPECT_EQ(layer.Offset(), IPoint(0, 0));
    EXPECT_EQ(layer.Plane()->size(), ISize(160, 70));
    EXPECT_EQ(layer.OpacityBounds(), IRect(140, 15, 160, 35));
    EXPECT_EQ(At8(*layer.Plane()->channelReadOnly(Green), 150, 20), 77);
    // x = 139 is the last column before the moved box, so the old pixels at 100 to 119 must not
    // have been smeared or left behind up to that edge.
    EXPECT_EQ(At8(*layer.Plane()->channelReadOnly(Alpha), 139, 20), 0);
}

TEST(RasterLayer, ApplyMaskMultipliesAlphaAtDocumentPositions)
{
    RasterLayer layer;
    layer.SetPlane(RgbaPlane(ISize(128, 64), IRect(0, 0, 128, 64)));
    layer.SetOffset(IPoint(64, 0));
    // The mask lies at (0, 0): its pixels (64..127) meet the plane's (0..63).
    layer.SetMask(Channel8(ISize(192, 64), IRect(128, 0, 192, 64), 255));
    const DataStorage::DataChannel* mask = layer.Mask().data();
    layer.ApplyMask();
    // Plane x = 10 is document x = 74, where the mask is 0. Plane x = 70 is document x = 134,
    // inside the mask's painted part from 128 on, so Alpha stays 255.
    EXPECT_EQ(At8(*layer.Plane()->channelReadOnly(Alpha), 10, 10), 0);
    EXPECT_EQ(At8(*layer.Plane()->channelReadOnly(Alpha), 70, 10), 255);
    EXPECT_EQ(layer.Mask().data(), mask) << "the mask stays";
    // Opacity bounds are in plane coordinates, without the layer's offset: the surviving columns
    // 64 to 127 lie at 128 to 191 in the document.
    EXPECT_EQ(layer.OpacityBounds(), IRect(64, 0, 128, 64));
}

TEST(RasterLayer, TransformOfEveryChannelMatchesTheResampler)
{
    const DocumentFrame doc = RgbDocument(ISize(128, 96), TypeUInt16);
    PixelPlane::shared_ptr_t p(new PixelPlane(ChannelSet::standardChannels(ColorSpaceRGB, true), TypeUInt16, ISize(128, 96)));
    for (int y = 10; y < 50; ++y) {
        for (int x = 20; x < 70; ++x) {
            // Each channel has its own gradient, so a shifted sample or a swapped channel changes
            // the result. The largest value is 69 * 900 = 62100, which still fits in 16 bits.
            const uint16_t px[4] = {uint16_t(x * 900), uint16_t(y * 1200), uint16_t((x + y) * 500), uint16_t(30000 + x * 100)};
            fill(*p.exclusiveData(), IRect(x, y, x + 1, y + 1), px, p->pixelFormat(FilterAll));
        }
    }
    RasterLayer layer;
    layer.SetPlane(p);
    layer.InitValidation(&doc);
    BufferMgr mgr;
    sDocXForm xf;
    // The same box as the painted pixels: x from 20 to 69 and y from 10 to 49.
    xf.ContentsResize(IPoint(20, 10), ISize(50, 40));
    xf.angle = -20;
    xf.scale = {0.7, 1.1};
    // Called after the angle and scale are set, so that the matrices used below take them in.
    xf.UpdateMatrices();
    // Strategy 0 is checked against the bicubic resampler, preview alone against nearest, and
    // preview with bilinear against bilinear.
    for (int strategy : {0, int(XFormPreview), int(XFormPreview | XFormBilinear)}) {
        // The target starts as a copy while the pixels are read from the untouched layer, so no
        // pass resamples the output of the one before.
        RasterLayer target(layer);
        target.Transform(&layer, xf, doc.Size(), mgr, XFormStrategies(strategy), nullptr);
        // The plan is worked out from the same inputs as the layer's own transform. It supplies
        // the offset, the size, the destination and the mapping, so the resamplers called directly
        // must give identical samples.
        const sTransformPlan plan = PlanTransform(layer.OpacityBounds(), layer.GetXForm(mgr, true), xf, doc.Size(),
                                                  XFormStrategies(strategy));
        ASSERT_TRUE(plan.ok);
        EXPECT_EQ(target.Offset(), plan.placement.offset);
        for (Channel c : {Red, Green, Blue, Alpha}) {
            DataStorage::DataChannel ref(plan.placement.size, TypeUInt16);
            const DataStorage::DataChannel& src = *layer.Plane()->channelReadOnly(c);
            if (strategy == 0) bicubicTransform<unsigned short>(src, ref, plan.destination, plan.map, nullptr, 0, true);
            else if (strategy & XFormBilinear) bilinearTransform<unsigned short>(src, ref, plan.destination, plan.map, nullptr, 0);
            else nearestTransform<unsigned short>(src, ref, plan.destination, plan.map, nullptr, 0);
            EXPECT_TRUE(TestSupport::sameSamples(*target.Plane()->channelReadOnly(c), DenseChannel::fromChannel(ref)))
                << "strategy " << strategy << " channel " << int(c);
        }
    }
}

TEST(RasterLayer, ClonesShareThePlaneUntilWritten)
{
    shared_ptr<Layer> a(new RasterLayer);
    static_cast<RasterLayer*>(a.get())->SetPlane(RgbaPlane(ISize(64, 64), IRect(1, 1, 2, 2)));
    shared_ptr<Layer> b = a;
    // Gives b its own layer object. Without this step both pointers would name one layer, and the
    // write below would show in a too.
    b.ExclusiveData();
    // Taken after the separation, since that can change which object b points to.
    auto* rb = static_cast<RasterLayer*>(b.get());
    const auto* ra = static_cast<const RasterLayer*>(a.get());
    EXPECT_EQ(rb->Plane().data(), ra->Plane().data());
    const uint8_t v = 9;
    // The write goes through exclusiveData() on the plane, which separates the shared plane first.
    // Only then do the two layers hold different planes.
    rb->rwPlane().exclusiveData()->channelReadWrite(Red)->fillRect(IRect(0, 0, 64, 64), &v);
    EXPECT_NE(rb->Plane().data(), ra->Plane().data());
    // Pixel (0, 0) lies outside the one painted pixel at (1, 1), so it reads 0 unless the write
    // reached the first layer's plane.
    EXPECT_EQ(At8(*ra->Plane()->channelReadOnly(Red), 0, 0), 0);
    EXPECT_EQ(At8(*rb->Plane()->channelReadOnly(Red), 0, 0), 9);
}

}  // namespace RasterLayerTestLocal
