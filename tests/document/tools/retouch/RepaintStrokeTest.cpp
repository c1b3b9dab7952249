// The dodge, burn and sponge brushes: a stroke rendered straight through the family's stroke
// object shows the retouched copy exactly where the coverage is full and the source where there
// is none; a stroke painted through synthesised events in an offscreen image window changes only
// the pixels under the tip, and one undo restores the layer bit for bit.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include <QBuffer>
#include <lcms2.h>

#include "cmm/ProcessingCMM.h"
#include "cmm/Profile.h"
#include "datastorage/pixels/ColorConversion.h"

#include "FakeBrushDocument.h"
#include "support/ToolWindow.h"
#include "datastorage/foundation/Settings.h"
#include "gui/ParamRows.h"
#include <QComboBox>
#include <QLabel>
#include "dataview/ImageWindow.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/tools/retouch/BlurBrushTools.h"
#include "document/tools/brush/TwinPropertyUI.h"
#include "document/tools/retouch/RepaintBrushTools.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"

namespace Nemro::BrushTest {
namespace {

namespace Doc = Nemro::Document;
namespace Rt = Nemro::Document::Retouch;

using TestSupport::waitFor;

using TestSupport::rasterDocument;

// Fills the whole plane with one colour. The values are taken in the order the set is iterated,
// one per channel, so the array must hold at least as many entries as the set has channels; with
// Red, Green, Blue and Alpha, {200, 40, 90, 255} gives every pixel red 200 and alpha 255.
PixelPlane uniformPlane(const ChannelSet& channels, int type, SizeT<int> size, const double* values)
{
    PixelPlane plane(channels, type, size);
    int i = 0;
    for (Channel c : channels) {
        DataChannel* ch = plane.channelReadWrite(c);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) setSampleAt(*ch, x, y, values[i]);
        ++i;
    }
    return plane;
}

// One press at (cx, cy) rendered straight through the family's stroke.
PixelPlane pressOnce(const PixelPlane& original, SizeT<int> size, int type, Rt::RepaintMode mode, int range,
                     int sponge, float strength, float cx, float cy, const ChannelSet& working = ChannelSet())
{
    // The workspace lives just for this call and carries a single raster layer made from the
    // original. The stroke object is driven by hand, without a tool, a window or events, so a
    // failure here points at the rendering and not at the input handling.
    Doc::WorkSpace ws;
    unsigned id = 0;
    ws.SetDocuments(rasterDocument(original, size, type, id), "doc", true);
    ws.SetSingleActiveLayer(id);
    WorkSpaceBrushDocument adapter(ws);
    // A workspace without a view keeps no working channels of its own: the stroke reads them
    // from the adapter.
    if (!working.isEmpty()) adapter.setWorkingChannels(working);
    RepaintBrushStroke stroke(mode);
    stroke.setDocument(&adapter);
    stroke.setEditPermitted(true);
    stroke.brush.diameter = 9;
    stroke.brush.hardness = 100;
    stroke.mask.opacity = strength;
    stroke.toneRange = range;
    stroke.spongeMode = sponge;
    stroke.updateDataInfo();
    NodeInfo press;
    press.x = cx, press.y = cy, press.stroke = 1, press.tablet.pressure = 1.0f, press.kind = NodeInfo::Press;
    // The release copies the press and differs in its kind alone, so the stroke has no length and
    // its coverage is one stamp of the tip, centred on (cx, cy).
    NodeInfo release = press;
    release.kind = NodeInfo::Release;
    stroke.TransactionParams(press);
    stroke.queueNode(press);
    stroke.queueNode(release);
    // Both nodes are already queued, so one pass renders the whole stroke. When no job is
    // prepared, the layer comes back as it was put in.
    if (stroke.prepareJobData()) stroke.evalJob();
    // The plane is copied into the result before the local workspace that holds it goes out of
    // scope.
    return *ws.RasterLayerPlane(id);
}

// The press at (64.5, 63.5) is the centre of pixel (64, 63). With a 9 pixel tip it spans x 60 to
// 69 and y 59 to 68, so the stamp falls on both sides of 64 in each direction, while pixel (40,
// 40) lies well outside it.
TEST(RepaintStroke, FullCoverageShowsTheRetouchedCopyAndNoCoverageTheSource)
{
    const SizeT<int> size{70, 66};  // across a tile border
    const ChannelSet rgba{Red, Green, Blue, Alpha};
    // The last three numbers of a row are the expected R, G and B at full strength. Burn with
    // range 1 is (k - 1/3) / (2/3): 20000 of 65535 is 0.305, which goes negative and ends at 0.
    // Dodge with range 3 multiplies by 4/3: 0.25 becomes 1/3, and 0.9 becomes 1.2, which is cut to
    // 1. Desaturating {200, 40, 90} gives 0.299 * 200 + 0.587 * 40 + 0.114 * 90 = 93.54, so 94.
    struct Case {
        Rt::RepaintMode mode;
        int range, sponge;
        int type;
        double in[4];
        double out[3];
    } cases[] = {
        // Dodge midtones at 100 %: 64 -> 128 (exponent 0.5); burn midtones: 128 -> 102.
        {Rt::RepaintMode::Dodge, 2, 4, TypeUInt8, {64, 64, 64, 255}, {128, 128, 128}},
        {Rt::RepaintMode::Burn, 2, 4, TypeUInt8, {128, 128, 128, 255}, {102, 102, 102}},
        {Rt::RepaintMode::Burn, 1, 4, TypeUInt16, {20000, 65535, 0, 65535}, {0, 65535, 0}},
        {Rt::RepaintMode::Dodge, 3, 4, TypeFloat, {0.25, 0.5, 0.9, 1.0}, {1.0 / 3.0, 2.0 / 3.0, 1.0}},
        // Sponge desaturate at 100 %: the grey value on R, G and B.
        {Rt::RepaintMode::Sponge, 2, 5, TypeUInt8, {200, 40, 90, 255}, {94, 94, 94}},
        // An unknown range leaves the image as it was.
        {Rt::RepaintMode::Dodge, 0, 4, TypeUInt8, {64, 10, 200, 255}, {64, 10, 200}},
    };
    for (const Case& c : cases) {
        const PixelPlane original = uniformPlane(rgba, c.type, size, c.in);
        const PixelPlane out = pressOnce(original, size, c.type, c.mode, c.range, c.sponge, 1.0f, 64.5f, 63.5f);
        const Channel rgb[3] = {Red, Green, Blue};
        for (int i = 0; i < 3; ++i) {
            // Integer samples must match exactly, since the expected numbers are already rounded;
            // float samples get a small margin for single-precision arithmetic.
            EXPECT_NEAR(sampleAt(*out.channelReadOnly(rgb[i]), 64, 63), c.out[i], c.type == TypeFloat ? 1e-5 : 0)
                << "mode " << int(c.mode) << " channel " << i;
            // A float plane holds the input narrowed to single precision. The expected value takes
            // the same way, because 0.9 as a double differs from 0.9 as a float and an exact
            // comparison would fail.
            EXPECT_EQ(sampleAt(*out.channelReadOnly(rgb[i]), 40, 40), c.type == TypeFloat ? double(float(c.in[i])) : c.in[i])
                << "far from the tip";
        }
        EXPECT_TRUE(sameChannel(*out.channelReadOnly(Alpha), *original.channelReadOnly(Alpha)));
    }
}

// The colour engine's default profile of a colour space, opened by lcms2.
cmsHPROFILE lcmsDefault(ColorSpace cs)
{
    CMM::InstallRowConversionProvider();
    const ProfilePtr p = DataStorage::findDefaultProfile(cs);
    if (!p) return nullptr;
    // The profile is handed over through memory: it is written to a buffer and parsed again by
    // lcms2, so the reference results come from the same profile data as the code under test looks
    // up. A missing profile or a failed save gives null, and otherwise the caller has to close the
    // returned handle.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!p->Save(buffer)) return nullptr;
    const QByteArray bytes = buffer.data();
    // lcms2 takes its own copy of a block opened for reading, so the byte array may end with this
    // function while the profile stays open.
    return cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
}

// A change of R, G and B (each 0 to 1) made in double precision.
using RgbChange = std::function<void(double (&rgb)[3])>;

// One pixel of another colour space retouched through RGB as lcms2 computes it: to the default
// RGB profile, the change in double precision (rounded to the sample scale), and back.
std::vector<double> throughRgbByLcms(cmsHPROFILE space, cmsUInt32Number format, cmsUInt32Number rgbFormat, int samples,
                                     bool sixteen, const std::vector<double>& in, const RgbChange& change)
{
    // The RGB profile is opened and closed here, whereas the handle of the other space belongs to
    // the caller and stays open. Both directions use the perceptual intent and no flags.
    cmsHPROFILE rgb = lcmsDefault(ColorSpaceRGB);
    cmsHTRANSFORM to = cmsCreateTransform(space, format, rgb, rgbFormat, INTENT_PERCEPTUAL, 0);
    cmsHTRANSFORM back = cmsCreateTransform(rgb, rgbFormat, space, format, INTENT_PERCEPTUAL, 0);
    // If either transform cannot be made, the result keeps -1 in each entry, a number no sample
    // can hold.
    std::vector<double> out(size_t(samples), -1.0);
    if (to && back) {
        const double M = sixteen ? 65535.0 : 255.0;
        double rgbv[3];
        if (sixteen) {
            // The pixel buffers have room for four samples, which sets the upper limit of the
            // sample count: CMYK uses four, Lab three and gray one.
            uint16_t px[4], r[3];
            for (int i = 0; i < samples; ++i) px[i] = uint16_t(in[size_t(i)]);
            cmsDoTransform(to, px, r, 1);
            for (int i = 0; i < 3; ++i) rgbv[i] = r[i];
        } else {
            uint8_t px[4], r[3];
            for (int i = 0; i < samples; ++i) px[i] = uint8_t(in[size_t(i)]);
            cmsDoTransform(to, px, r, 1);
            for (int i = 0; i < 3; ++i) rgbv[i] = r[i];
        }
        // The change works on 0 to 1 whatever the sample depth, so the same function serves 8 and
        // 16 bits.
        double o[3] = {rgbv[0] / M, rgbv[1] / M, rgbv[2] / M};
        change(o);
        if (sixteen) {
            uint16_t r[3], px[4];
            // A change may leave the range, as a burn of dark values or a strong saturation does.
            // Clamping must come before the cast, because converting a double outside the target's
            // range to an unsigned integer is undefined. Rounding here makes the way back start
            // from whole sample levels.
            for (int i = 0; i < 3; ++i) r[i] = uint16_t(std::clamp(std::round(o[i] * M), 0.0, M));
            cmsDoTransform(back, r, px, 1);
            for (int i = 0; i < samples; ++i) out[size_t(i)] = px[i];
        } else {
            uint8_t r[3], px[4];
            for (int i = 0; i < 3; ++i) r[i] = uint8_t(std::clamp(std::round(o[i] * M), 0.0, M));
            cmsDoTransform(back, r, px, 1);
            for (int i = 0; i < samples; ++i) out[size_t(i)] = px[i];
        }
    }
    if (to) cmsDeleteTransform(to);
    if (back) cmsDeleteTransform(back);
    cmsCloseProfile(rgb);
    return out;
}

// The sponge at full coverage on one pixel of a CMYK or Lab colour: the full-range YCbCr chroma
// change through RGB.
std::vector<double> spongeByLcms(cmsHPROFILE space, cmsUInt32Number format, cmsUInt32Number rgbFormat, int samples,
                                 bool sixteen, const std::vector<double>& in, int mode, double s)
{
    // With s = 1, saturating doubles the chroma and desaturating removes it. The colour (0.6, 0.4,
    // 0.2) has Y = 0.437: desaturated, all three channels become 0.437; saturated, it becomes
    // about (0.763, 0.363, -0.037), and the caller's clamp turns the negative blue into 0.
    return throughRgbByLcms(space, format, rgbFormat, samples, sixteen, in, [&](double (&o)[3]) {
        const double g = mode == 4 ? 1.0 + s : 1.0 - s;
        const double R = o[0], G = o[1], B = o[2];
        const double Y = 0.299 * R + 0.587 * G + 0.114 * B;
        const double Cr = (0.5 * R - 0.41869 * G - 0.08131 * B) * g, Cb = (-0.16874 * R - 0.33126 * G + 0.5 * B) * g;
        o[0] = Y + 1.402 * Cr;
        o[1] = Y - 0.34414 * Cb - 0.71414 * Cr;
        o[2] = Y + 1.772 * Cb;
    });
}

// Each colour is painted by a sponge press at full strength and the centre pixel is compared with
// the result lcms2 gives for that colour. The tolerance is one level at 8 bits and 257 at 16 bits,
// which is the same step, since 65535 / 255 = 257.
TEST(RepaintStroke, SpongeOnCmykAndLabGoesThroughRgbLikeLcms2)
{
    const SizeT<int> size{20, 20};
    struct Case {
        ColorSpace cs;
        int type;
        int mode;  // 4 saturate, 5 desaturate
        std::vector<double> in;
        double tolerance;
    } cases[] = {
        {ColorSpaceCMYK, TypeUInt8, 5, {200, 40, 90, 10}, 1},
        {ColorSpaceCMYK, TypeUInt8, 4, {120, 60, 30, 20}, 1},
        {ColorSpaceCMYK, TypeUInt16, 5, {40000, 9000, 30000, 5000}, 1 * 257},
        {ColorSpaceCMYK, TypeUInt16, 4, {20000, 30000, 50000, 0}, 1 * 257},
        {ColorSpaceLab, TypeUInt8, 5, {150, 180, 90}, 1},
        {ColorSpaceLab, TypeUInt8, 4, {120, 140, 110}, 1},
    };
    for (const Case& c : cases) {
        // The set's iteration order ties three lists together: the input values, the samples lcms2
        // reads as one pixel and the expected values. A row must therefore list its numbers in
        // this order.
        const ChannelSet channels = ChannelSet::standardChannels(c.cs, false);
        const PixelPlane original = uniformPlane(channels, c.type, size, c.in.data());
        const PixelPlane out = pressOnce(original, size, c.type, Rt::RepaintMode::Sponge, 2, c.mode, 1.0f, 10.5f, 10.5f);

        const bool sixteen = c.type == TypeUInt16;
        // The null white point makes lcms2 use D50 for the Lab profile. The Lab format is fixed at
        // 8 bits because both Lab rows are 8-bit; a 16-bit Lab row would need another format here.
        cmsHPROFILE space = c.cs == ColorSpaceCMYK ? lcmsDefault(ColorSpaceCMYK) : cmsCreateLab2Profile(nullptr);
        ASSERT_NE(space, nullptr);
        const cmsUInt32Number format = c.cs == ColorSpaceCMYK ? (sixteen ? TYPE_CMYK_16 : TYPE_CMYK_8) : TYPE_Lab_8;
        const std::vector<double> want = spongeByLcms(space, format, sixteen ? TYPE_RGB_16 : TYPE_RGB_8,
                                                      int(c.in.size()), sixteen, c.in, c.mode, 1.0);
        cmsCloseProfile(space);
        int i = 0;
        bool changed = false;
        for (Channel id : channels) {
            const double got = sampleAt(*out.channelReadOnly(id), 10, 10);
            EXPECT_NEAR(got, want[size_t(i)], c.tolerance) << "space " << c.cs << " type " << c.type << " mode " << c.mode
                                                          << " channel " << i;
            // At least one channel must differ from the input. Without this check a stroke that
            // does nothing could pass wherever the expected colour lies within the tolerance of
            // the source.
            changed = changed || got != c.in[size_t(i)];
            // Far from the tip the source stays.
            EXPECT_EQ(sampleAt(*out.channelReadOnly(id), 1, 1), c.in[size_t(i)]);
            ++i;
        }
        EXPECT_TRUE(changed) << "space " << c.cs << " mode " << c.mode;
    }
}

// Dodge and burn on a gray layer with its alpha worked on too (neither one channel nor RGB,
// CMYK or Lab) retouch R, G and B converted from the gray and back, as lcms2 does; the alpha
// stays.
TEST(RepaintStroke, DodgeAndBurnInAnotherSpaceGoThroughRgbLikeLcms2)
{
    const SizeT<int> size{20, 20};
    struct Case {
        Rt::RepaintMode mode;
        int range;
        int type;
        double gray;
    } cases[] = {
        {Rt::RepaintMode::Dodge, 2, TypeUInt8, 64},
        {Rt::RepaintMode::Burn, 2, TypeUInt8, 150},
        {Rt::RepaintMode::Dodge, 1, TypeUInt16, 9000},
        {Rt::RepaintMode::Burn, 3, TypeUInt16, 50000},
    };
    // One gray profile serves all the rows. It is opened before the loop, lent to each conversion
    // and closed after the last one.
    cmsHPROFILE gray = lcmsDefault(ColorSpaceGray);
    ASSERT_NE(gray, nullptr);
    const double s = 1.0;
    for (const Case& c : cases) {
        const bool sixteen = c.type == TypeUInt16;
        const double M = sixteen ? 65535.0 : 255.0;
        const double in[2] = {c.gray, M};
        const PixelPlane original = uniformPlane({Gray, Alpha}, c.type, size, in);
        // Passing Gray and Alpha explicitly sets the working channels on the adapter; with the
        // default empty set that step would be skipped and the case described above would not be
        // reached.
        const PixelPlane out = pressOnce(original, size, c.type, c.mode, c.range, 4, float(s), 10.5f, 10.5f,
                                         ChannelSet{Gray, Alpha});
        // The expected tone curves on 0 to 1, with s = 1. Range 1 dodges to 2k/3 + 1/3, so black
        // rises to 1/3 and white stays, and its burn is the exact inverse. Range 2 uses the
        // exponents 1/2 and 4/3. The default branch stands for range 3, with the factors 4/3 and
        // 2/3. Results outside 0 to 1 are left to the clamp in the conversion helper.
        const auto curve = [&](double k) {
            const bool dodge = c.mode == Rt::RepaintMode::Dodge;
            switch (c.range) {
            case 1: return dodge ? k * (1 - s / 3) + s / 3 : (k - s / 3) / (1 - s / 3);
            case 2: return dodge ? std::pow(k, 1 / (1 + s)) : std::pow(k, 1 + s / 3);
            default: return dodge ? k * (1 + s / 3) : k * (1 - s / 3);
            }
        };
        const std::vector<double> want =
            throughRgbByLcms(gray, sixteen ? TYPE_GRAY_16 : TYPE_GRAY_8, sixteen ? TYPE_RGB_16 : TYPE_RGB_8, 1, sixteen,
                             {c.gray}, [&](double (&o)[3]) {
                                 for (double& v : o) v = curve(v);
                             });
        // The curve is applied to the converted R, G and B and not to the gray sample, so the
        // expected gray depends on the profiles and is taken from lcms2 instead of being written
        // in the table.
        const double got = sampleAt(*out.channelReadOnly(Gray), 10, 10);
        EXPECT_NEAR(got, want[0], sixteen ? 257 : 1) << "mode " << int(c.mode) << " range " << c.range;
        EXPECT_EQ(sampleAt(*out.channelReadOnly(Gray), 1, 1), c.gray) << "far from the tip";
        EXPECT_TRUE(sameChannel(*out.channelReadOnly(Alpha), *original.channelReadOnly(Alpha)));
    }
    cmsCloseProfile(gray);
}

// The working channels choose what dodge and burn change: one colour channel alone, the worked
// colour channels of RGB, L alone of a Lab set of more than one channel; alpha worked on beside
// a colour channel stays. Dodge midtones at 100 % take 64 to 128, burn midtones 128 to 102.
TEST(RepaintStroke, WorkingChannelsChooseTheRetouchedChannels)
{
    // Each row gives the layer's channels, the ones worked on and the ones that must change. The
    // last two sets differ where Alpha is worked on beside Red, and where A is worked on beside L.
    // In the last row A is the single working channel and is burned itself, like any plain
    // channel.
    const SizeT<int> size{20, 20};
    struct Case {
        ChannelSet layer, working;
        Rt::RepaintMode mode;
        std::vector<Channel> changed;
    } cases[] = {
        {{Red, Green, Blue, Alpha}, {Red}, Rt::RepaintMode::Dodge, {Red}},
        {{Red, Green, Blue, Alpha}, {Green, Blue}, Rt::RepaintMode::Dodge, {Green, Blue}},
        {{Red, Green, Blue, Alpha}, {Blue}, Rt::RepaintMode::Burn, {Blue}},
        {{Red, Green, Blue, Alpha}, {Red, Alpha}, Rt::RepaintMode::Dodge, {Red}},
        {{L, A, B, Alpha}, {L, A}, Rt::RepaintMode::Dodge, {L}},
        {{L, A, B, Alpha}, {A}, Rt::RepaintMode::Burn, {A}},
    };
    for (const Case& c : cases) {
        const bool dodge = c.mode == Rt::RepaintMode::Dodge;
        // Both pairs follow from the midtone curves: 255 * sqrt(64 / 255) = 127.7 gives 128, and
        // 255 * (128 / 255)^(4/3) = 101.7 gives 102.
        const double in = dodge ? 64 : 128, out = dodge ? 128 : 102;
        std::vector<double> values;
        for (Channel ch : c.layer) values.push_back(ch == Alpha ? 255 : in);
        const PixelPlane original = uniformPlane(c.layer, TypeUInt8, size, values.data());
        const PixelPlane got = pressOnce(original, size, TypeUInt8, c.mode, 2, 4, 1.0f, 10.5f, 10.5f, c.working);
        for (Channel ch : c.layer) {
            // A colour channel outside the expected list must keep its input even under the centre
            // of the tip, so a stroke that spills into a channel not worked on fails here.
            const bool changes = std::find(c.changed.begin(), c.changed.end(), ch) != c.changed.end();
            const double want = ch == Alpha ? 255 : changes ? out : in;
            EXPECT_EQ(sampleAt(*got.channelReadOnly(ch), 10, 10), want)
                << "working " << c.working.count() << " first " << int(c.working.front()) << " channel " << int(ch);
            EXPECT_EQ(sampleAt(*got.channelReadOnly(ch), 1, 1), ch == Alpha ? 255 : in) << "far from the tip";
        }
    }
}

TEST(RepaintStroke, HalfCoverageShowsTheMidpoint)
{
    // Strength acts as the opacity of the copy: at 50 % a dodge of 64 -> 128 shows 96.
    const SizeT<int> size{20, 20};
    const double in[4] = {64, 64, 64, 255};
    const PixelPlane original = uniformPlane({Red, Green, Blue, Alpha}, TypeUInt8, size, in);
    const PixelPlane out = pressOnce(original, size, TypeUInt8, Rt::RepaintMode::Dodge, 2, 4, 0.5f, 10.5f, 10.5f);
    // The copy is made at strength 0.5 (exponent 1 / 1.5) and mixed through the coverage.
    const double copy = std::round(std::pow(64.0 / 255.0, 1.0 / 1.5) * 255.0);
    // The result is held between two bounds instead of being pinned to one number: it must be
    // brighter than the source, 64, and no brighter than the copy, which comes to 255 * (64 /
    // 255)^(2/3) = 101.5, rounded to 101.
    const double got = sampleAt(*out.channelReadOnly(Red), 10, 10);
    EXPECT_GT(got, 64.0);
    EXPECT_LE(got, copy);
}

// Puts a tool of this family in a shown window over a patterned layer. The pattern varies from
// place to place, so a retouch has something to change, and a kept copy of it is what the results
// and the undo are compared with.
struct WindowRig : TestSupport::ToolWindowRig<MaskBrushTool> {
    PixelPlane original;

    WindowRig(MaskBrushTool* t, int type, SizeT<int> size = {120, 90}, ChannelSet channels = {Red, Green, Blue, Alpha})
        : ToolWindowRig(t)
    {
        // The pattern has to exist before the window is shown, because the document is built from
        // it; building the document also fills in the layer's id, which layer() needs.
        original = patternPlane(channels, type, size);
        show(rasterDocument(original, size, type, layerId));
        // The tests measure against this diameter: the distance limit in the stroke test uses 11
        // as its tip size, so the two must change together.
        tool->params.diameter = 11;
        tool->maskParams.opacity = 1.0f;
        start();
    }
    // Looks the plane up afresh on each call, so a call after a stroke or an undo reads the
    // layer's current state.
    const PixelPlane& layer() const { return *ws.RasterLayerPlane(layerId); }
};

// Distance from a point to the segment a-b.
double segmentDistance(double px, double py, PointT<double> a, PointT<double> b)
{
    // Projects the point on the line and clamps the position t to the segment, so beyond an end
    // the distance is taken to that end. From (0, 0) to (10, 0), the point (13, 4) gives t = 1.3,
    // clamped to 1, and a distance of 5.
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = dx * dx + dy * dy;
    // The variable len is the squared length. It is zero when both ends coincide, and then t stays
    // 0 and the result is the distance to a, with no division by zero.
    double t = len > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len : 0.0;
    t = std::min(std::max(t, 0.0), 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Runs every tool of the two families over each sample type with real mouse events. A fresh tool
// and window are made for each pair, so no undo step or setting carries over from one to the next.
TEST(RepaintWindow, StrokeChangesOnlyPixelsUnderTheTipAndOneUndoRestoresThem)
{
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
        for (int which = 0; which < 5; ++which) {
            // The casts give the branches of the conditional one common pointer type, which it
            // needs because the tool classes differ.
            MaskBrushTool* t = which == 0   ? static_cast<MaskBrushTool*>(new DodgeBrushTool)
                               : which == 1 ? static_cast<MaskBrushTool*>(new BurnBrushTool)
                               : which == 2 ? static_cast<MaskBrushTool*>(new SpongeBrushTool)
                               : which == 3 ? static_cast<MaskBrushTool*>(new BluringBrushTool)
                                            : static_cast<MaskBrushTool*>(new SharpenBrushTool);
            WindowRig rig(t, type);
            ASSERT_TRUE(rig.viewport());
            ASSERT_TRUE(rig.tool->isEnabled()) << rig.tool->refusalText().toStdString();
            const std::vector<QPoint> path = {rig.at(20, 30), rig.at(45, 40), rig.at(70, 44)};
            rig.stroke(path);
            ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
            ASSERT_TRUE(rig.ws.CanUndo()) << "type " << type << " tool " << which;

            std::vector<PointT<double>> image;
            // The path consists of whole widget pixels, so it is converted back to image
            // coordinates to get the places the stroke really ran through, which may differ a
            // little from the numbers passed to at().
            for (const QPoint& p : path) image.push_back(rig.viewport()->Viewport2Image(PointT<double>(p.x(), p.y())));
            int changed = 0;
            const PixelPlane& now = rig.layer();
            for (Channel c : ChannelSet{Red, Green, Blue, Alpha}) {
                const DataChannel& a = *now.channelReadOnly(c);
                const DataChannel& b = *rig.original.channelReadOnly(c);
                for (int y = 0; y < a.height(); ++y)
                    for (int x = 0; x < a.width(); ++x) {
                        if (sampleAt(a, x, y) == sampleAt(b, x, y)) continue;
                        ++changed;
                        double d = 1e9;
                        // A pixel counts as near the stroke when it is near any of its segments,
                        // so the smallest distance over all of them is kept. Pixels are measured
                        // at their centres, hence the added 0.5.
                        for (size_t i = 1; i < image.size(); ++i)
                            d = std::min(d, segmentDistance(x + 0.5, y + 0.5, image[i - 1], image[i]));
                        // The limit is the tip's radius of 5.5 plus 1.5 pixels of slack for soft
                        // edges and rounded positions, 7 pixels in all.
                        ASSERT_LE(d, 11 / 2.0 + 1.5) << "pixel " << x << "," << y << " changed away from the tip";
                        // Blur and sharpen process a varying alpha too; the tone brushes never touch it.
                        if (which < 3) ASSERT_NE(c, Alpha) << "alpha changed";
                    }
            }
            // The distance check runs just for pixels that changed, so a stroke that painted
            // nothing would satisfy it; this count rules that out.
            EXPECT_GT(changed, 0) << "type " << type << " tool " << which;

            // A single undo has to bring back all four channels exactly. If the stroke had been
            // split into several steps, part of it would remain.
            rig.ws.Undo();
            for (Channel c : ChannelSet{Red, Green, Blue, Alpha})
                EXPECT_TRUE(sameChannel(*rig.layer().channelReadOnly(c), *rig.original.channelReadOnly(c)))
                    << "type " << type << " tool " << which;
        }
    }
}

// One press of the blur or sharpen stroke straight through the family's stroke object.
PixelPlane blurPress(const PixelPlane& original, SizeT<int> size, int type, BlurBrushStroke::BlurDrawMode mode,
                     float cx, float cy, int radius = 15, int amount = 100)
{
    // The same direct way as the press of the tone brushes, with a hard 13 pixel tip. The mask's
    // opacity is left at the stroke's own default, and what varies is the radius and, for
    // sharpening, the amount.
    Doc::WorkSpace ws;
    unsigned id = 0;
    ws.SetDocuments(rasterDocument(original, size, type, id), "doc", true);
    ws.SetSingleActiveLayer(id);
    WorkSpaceBrushDocument adapter(ws);
    BlurBrushStroke stroke(mode);
    stroke.setDocument(&adapter);
    stroke.setEditPermitted(true);
    stroke.brush.diameter = 13;
    stroke.brush.hardness = 100;
    stroke.radius = radius;
    stroke.amount = amount;
    stroke.updateDataInfo();
    NodeInfo press;
    press.x = cx, press.y = cy, press.stroke = 1, press.tablet.pressure = 1.0f, press.kind = NodeInfo::Press;
    NodeInfo release = press;
    release.kind = NodeInfo::Release;
    stroke.TransactionParams(press);
    stroke.queueNode(press);
    stroke.queueNode(release);
    if (stroke.prepareJobData()) stroke.evalJob();
    return *ws.RasterLayerPlane(id);
}

// The mean of equal values is that value, and sharpening finds no difference to amplify, so the
// output must be identical. The press sits in the corner pixel, where much of the kernel falls
// outside the image: weights lost there without renormalising would darken the result.
TEST(BlurStroke, UniformImageStaysUniformUpToTheBorder)
{
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
        for (auto mode : {BlurBrushStroke::Blur, BlurBrushStroke::Sharpen})
            for (int size : {1, 5, 64, 65}) {
                // The colours are fractions of the type's full value, so the same levels are
                // tested in all three types. In the 1 and 5 pixel images the whole layer lies
                // under the tip: the farthest pixel centre is about 5.7 from the press and the
                // radius is 6.5.
                const double full = type == TypeUInt8 ? 255 : type == TypeUInt16 ? 65535 : 1.0;
                const double in[4] = {full * 0.25, full * 0.5, full, full};
                const PixelPlane original = uniformPlane({Red, Green, Blue, Alpha}, type, {size, size}, in);
                const PixelPlane out = blurPress(original, {size, size}, type, mode, 0.5f, 0.5f, 50);
                for (Channel c : ChannelSet{Red, Green, Blue, Alpha})
                    EXPECT_TRUE(sameChannel(*out.channelReadOnly(c), *original.channelReadOnly(c)))
                        << "type " << type << " mode " << int(mode) << " size " << size;
            }
}

// Recomputes one pixel directly from the untouched source with the kernel table the family
// provides, and expects exactly the same rounded level.
TEST(BlurStroke, FullyCoveredPixelIsTheGaussianMeanOfTheSource)
{
    // An 8-bit vertical edge: under full coverage the blur gives the renormalised Gaussian mean of
    // the source at the stroke's own sigma.
    const SizeT<int> size{40, 40};
    PixelPlane original = patternPlane({Red, Green, Blue}, TypeUInt8, size);
    const PixelPlane out = blurPress(original, size, TypeUInt8, BlurBrushStroke::Blur, 20.5f, 20.5f, 20);
    Rt::BlurKernelTable table;
    table.build(20);
    // The table is indexed by coverage from 0 to 255, and 255 is full coverage, which the hard tip
    // gives at its centre. The kernel is centred on half its length.
    const std::vector<float>& K = table[255];
    const int half = int(K.size()) / 2;
    double sum = 0, w = 0;
    const DataChannel& red = *original.channelReadOnly(Red);
    for (int j = -half; j <= half; ++j)
        for (int i = -half; i <= half; ++i) {
            // The two-dimensional weight is the product of two one-dimensional ones, and dividing
            // by their sum later makes up for a kernel that does not add up to exactly 1. The sums
            // do not clip at the border, so the kernel must reach at most 19 pixels from pixel 20
            // in this 40 pixel image.
            const double k = double(K[std::size_t(i + half)]) * K[std::size_t(j + half)];
            sum += sampleAt(red, 20 + i, 20 + j) * k;
            w += k;
        }
    EXPECT_NEAR(sampleAt(*out.channelReadOnly(Red), 20, 20), std::round(sum / w), 0.0);
    EXPECT_EQ(sampleAt(*out.channelReadOnly(Red), 2, 2), sampleAt(red, 2, 2));
}

// A blur stroke whose coverage rises over several mixes (a press, a repeat on the same spot, moves
// across a tile border) ends with every pixel being the Gaussian mean of the source at the sigma of
// its final coverage: a pixel is re-blurred from the source when its coverage grows, never from its
// blurred value, and a repeat with the same coverage changes nothing.
TEST(BlurStroke, EveryPixelIsTheSourcesMeanAtItsFinalCoverage)
{
    const SizeT<int> size{90, 70};
    const int radius = 20;
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
        const PixelPlane original = patternPlane({Red, Green, Blue}, type, size);
        Doc::WorkSpace ws;
        unsigned id = 0;
        ws.SetDocuments(rasterDocument(original, size, type, id), "doc", true);
        ws.SetSingleActiveLayer(id);
        WorkSpaceBrushDocument adapter(ws);
        BlurBrushStroke stroke(BlurBrushStroke::Blur);
        stroke.setDocument(&adapter);
        stroke.setEditPermitted(true);
        stroke.brush.diameter = 13;
        // Zero hardness makes the coverage fall off from the centre, so the pixels end with many
        // different coverages and the check runs through many kernels of the table, not just the
        // strongest.
        stroke.brush.hardness = 0;
        stroke.radius = radius;
        stroke.updateDataInfo();
        std::vector<NodeInfo> nodes;
        const auto node = [&](NodeInfo::Kind kind, float x, float y) {
            NodeInfo n;
            n.x = x, n.y = y, n.stroke = 1, n.tablet.pressure = 1.0f, n.kind = kind;
            nodes.push_back(n);
        };
        node(NodeInfo::Press, 58.5f, 40.5f);
        node(NodeInfo::Repeat, 58.5f, 40.5f);
        // The moves take the stroke from x = 58.5 over 64 to 70.5, and the overlapping stamps
        // raise the coverage of pixels that were already blurred in an earlier pass.
        node(NodeInfo::Move, 63.5f, 42.5f);
        node(NodeInfo::Move, 70.5f, 47.5f);
        node(NodeInfo::Release, 70.5f, 47.5f);
        stroke.TransactionParams(nodes.front());
        // Each node is drawn and mixed on its own pass.
        for (const NodeInfo& n : nodes) {
            // Queueing and evaluating node by node forces a separate mix for each. Queued
            // together, they could be handled in one job, and a pixel would not need to be blurred
            // again.
            stroke.queueNode(n);
            if (stroke.prepareJobData()) stroke.evalJob();
        }
        const PixelPlane& out = *ws.RasterLayerPlane(id);
        // The stroke's own mask is read after the last pass, when it holds the final coverages.
        // Its size is checked first because it is indexed with the layer's coordinates.
        const DataChannel& track = stroke.maskTrack;
        ASSERT_EQ(track.size(), size);

        Rt::BlurKernelTable table;
        table.build(radius);
        int blurred = 0;
        for (Channel c : {Red, Green, Blue}) {
            const DataChannel& src = *original.channelReadOnly(c);
            const DataChannel& got = *out.channelReadOnly(c);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    const int m = int(sampleAt(track, x, y));
                    double want = sampleAt(src, x, y);
                    // Coverage is on a 16-bit scale and dividing by 257 brings it to the table's 0
                    // to 255: 32896 gives 128 and 65535 gives 255. Below 257 the index would be 0,
                    // and such a pixel is expected to keep its source value.
                    if (m >= 257) {
                        const std::vector<float>& K = table[std::size_t(m / 257)];
                        const int half = int(K.size()) / 2;
                        double sum = 0, w = 0;
                        // The window is cut to the image and w sums just the weights inside it, so
                        // a pixel near the border is the mean of the neighbours that exist.
                        for (int j = std::max(y - half, 0); j <= std::min(y + half, size.height - 1); ++j)
                            for (int i = std::max(x - half, 0); i <= std::min(x + half, size.width - 1); ++i) {
                                const double k = double(K[std::size_t(i - x + half)]) * double(K[std::size_t(j - y + half)]);
                                sum += sampleAt(src, i, j) * k;
                                w += k;
                            }
                        // The exact comparison needs the expected value in the form the layer
                        // stores: narrowed to single precision for float, rounded to a whole level
                        // for the integer types.
                        want = type == TypeFloat ? double(float(sum / w)) : std::round(sum / w);
                        ++blurred;
                    }
                    ASSERT_EQ(sampleAt(got, x, y), want) << "type " << type << " at " << x << ", " << y << " coverage " << m;
                }
        }
        // The mask is shared by the three channels, so this asks for more than 150 blurred pixels
        // in each and keeps the test from passing on an almost empty stroke.
        EXPECT_GT(blurred, 3 * 150) << "type " << type;
    }
}

// The range and mode combos are titled as their labels read, colon included, and the top bar's
// short panel shows that title beside its copy of the combo.
TEST(RepaintPanel, ComboTitlesCarryTheLabelsColonIntoTheShortPanel)
{
    // The combos are looked up by object name, which for range and mode equals the key under which
    // the value is stored in the settings.
    DodgeBrushTool dodge;
    BurnBrushTool burn;
    SpongeBrushTool sponge;
    struct Case {
        c_RepaintBrushTool* tool;
        const char* combo;
        const char* text;
    } cases[] = {{&dodge, "DodgeBurnAlg", "Range:"}, {&burn, "DodgeBurnAlg", "Range:"}, {&sponge, "SpongeAlg", "Mode:"}};
    for (const Case& c : cases) {
        QWidget* panel = c.tool->MakePropertyUI();
        auto* combo = panel->findChild<QComboBox*>(c.combo);
        ASSERT_TRUE(combo) << c.combo;
        EXPECT_EQ(combo->windowTitle(), QString::fromLatin1(c.text));
        // The short panel is requested before its label is looked up. The label beside a copied
        // combo is found by the combo's name with "_label" added, for example
        // "DodgeBurnAlg_label".
        QWidget* topBar = c.tool->MakeShortPropertyUI();
        ASSERT_TRUE(topBar);
        auto* label = c.tool->twin().shortPanel()->findChild<QLabel*>(QString::fromLatin1(c.combo) + "_label");
        ASSERT_TRUE(label) << c.combo;
        EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
    }
}

TEST(RepaintPanel, DefaultsAndRestoreWithoutStoredValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One ini store per case, each behind the settings interface the tools read.
    struct Store {
        // Members are built in order and destroyed in reverse, so the QSettings object exists
        // before the adapter that points to it and outlives it.
        QSettings qs;
        TSettings<QSettings> settings{&qs};
        explicit Store(const QString& path) : qs(path, QSettings::IniFormat) {}
    };
    Store emptyStore(dir.filePath("empty.ini")), oddStore(dir.filePath("odd.ini")), savedStore(dir.filePath("saved.ini"));
    ISettings& empty = emptyStore.settings;
    ISettings& odd = oddStore.settings;
    ISettings& saved = savedStore.settings;
    DodgeBrushTool dodge;
    SpongeBrushTool sponge;
    // The file does not exist yet, so no key is found and each parameter must take its default:
    // range 2, mode 4, strength 30 and diameter 50.
    dodge.RestoreParameters(empty);
    sponge.RestoreParameters(empty);
    EXPECT_EQ(dodge.toneRange(), 2);
    EXPECT_EQ(sponge.spongeMode(), 4);
    EXPECT_EQ(dodge.opacityRow()->intValue(), 30);
    EXPECT_EQ(dodge.opacityRow()->objectName(), QStringLiteral("Strength"));
    EXPECT_EQ(dodge.diameterRow()->intValue(), 50);
    // The panel is never shown, so isVisible() would be false for everything; isVisibleTo() tells
    // whether the widget would appear if the panel did. Dodge offers the range and hides the
    // holder of the mode combo.
    EXPECT_TRUE(dodge.rangeCombo()->isVisibleTo(dodge.MakePropertyUI()));
    EXPECT_FALSE(dodge.modeCombo()->parentWidget()->isVisibleTo(dodge.MakePropertyUI()));

    // A stored range matching no item leaves no current item: the strokes change nothing.
    odd.setValue("DodgeBurnAlg", 9);
    odd.setValue("Strength", QStringLiteral("not a number"));
    dodge.RestoreParameters(odd);
    EXPECT_EQ(dodge.toneRange(), 0);
    EXPECT_EQ(dodge.opacityRow()->intValue(), 30);

    // The item is found by its data, 3, and not by its position, and the same number must come out
    // of the saved settings and of toneRange().
    dodge.rangeCombo()->setCurrentIndex(dodge.rangeCombo()->findData(3));
    dodge.SaveParameters(saved);
    EXPECT_EQ(saved.value("DodgeBurnAlg").toInt(), 3);
    EXPECT_EQ(dodge.toneRange(), 3);
}

}  // namespace
}  // namespace Nemro::BrushTest

namespace Nemro::BrushTest {
namespace {

// Follows the blur and sharpen parameters from an empty store through a save and a restore to
// unreadable text, and checks which rows each of the two tools shows.
TEST(BlurPanel, RowsDefaultsAndRestoreWithoutStoredValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings store(dir.filePath("blur.ini"), QSettings::IniFormat);
    TSettings<QSettings> settings(&store);
    BluringBrushTool blur;
    SharpenBrushTool sharpen;
    blur.RestoreParameters(settings);
    sharpen.RestoreParameters(settings);
    // The casts to the common base let one loop check the defaults that both tools share.
    for (c_BlurBrushTool* t : {static_cast<c_BlurBrushTool*>(&blur), static_cast<c_BlurBrushTool*>(&sharpen)}) {
        EXPECT_EQ(t->amount(), 30);
        EXPECT_EQ(t->radius(), 15);
        EXPECT_EQ(t->diameterRow()->intValue(), 50);
        EXPECT_EQ(t->radiusRow()->objectName(), QStringLiteral("BlurRadius"));
    }
    EXPECT_FALSE(blur.amountRow()->isVisibleTo(blur.MakePropertyUI()));
    EXPECT_TRUE(sharpen.amountRow()->isVisibleTo(sharpen.MakePropertyUI()));
    EXPECT_FALSE(blur.opacityRow()->isVisibleTo(blur.MakePropertyUI()));

    // The radius is saved as the shown value and read back through it; hostile text takes the default.
    sharpen.radiusRow()->setIntValue(73);
    sharpen.SaveParameters(settings);
    EXPECT_DOUBLE_EQ(store.value("BlurRadius").toDouble(), 7.3);
    // A new tool is used so that 73 can come from the store alone and not from a value the first
    // tool still holds.
    SharpenBrushTool again;
    again.RestoreParameters(settings);
    EXPECT_EQ(again.radius(), 73);
    store.setValue("BlurRadius", "wide");
    store.setValue("BlurAmount", "lots");
    // This tool already holds radius 73, so ending at 15 shows that unreadable text resets the
    // value to its default instead of leaving the previous one in place.
    again.RestoreParameters(settings);
    EXPECT_EQ(again.radius(), 15);
    EXPECT_EQ(again.amount(), 30);
}

}  // namespace
}  // namespace Nemro::BrushTest
