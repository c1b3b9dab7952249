// The smudge brush: a stroke rendered straight through the smudge's stroke object equals a
// double-precision model of the smudge's walk (pick-up at the press, one exchange of paint per
// pixel step) at every sample type and at small and tile-border image sizes; Use Color lays the
// colour; a stroke painted through synthesised events in an offscreen image window changes only
// pixels the walk reaches, and one undo restores the layer bit for bit; the panel's defaults,
// settings and host action.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>

#include <QBuffer>
#include <lcms2.h>

#include "cmm/Profile.h"
#include "datastorage/pixels/ColorConversion.h"

#include "FakeBrushDocument.h"
#include "support/ToolWindow.h"
#include "cmm/ProcessingCMM.h"
#include "datastorage/foundation/Settings.h"
#include "dataview/ImageWindow.h"
#include "document/brushes/WorkSpaceBrushDocument.h"
#include "document/layers/RasterLayer.h"
#include "document/scenegraph/SceneGraph.h"
#include "document/tools/retouch/SmudgeBrushTool.h"
#include "document/workspace/WorkSpace.h"
#include "gpu/FastViewport.h"
#include "gui/ParamRows.h"

namespace Nemro::BrushTest {
namespace {

namespace Doc = Nemro::Document;

using TestSupport::waitFor;

using TestSupport::rasterDocument;

Doc::snapshots_t singleLayer(const PixelPlane& plane, int type, unsigned& id)
{
    return rasterDocument(plane, plane.size(), type, id);
}

NodeInfo node(float x, float y, int kind)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = 1, n.tablet.pressure = 1.0f;
    return n;
}

struct StrokeSettings {
    int diameter = 7;
    int hardness = 0;
    float strength = 0.5f;
    float finger = 0.0f;
    DataStorage::ColorExchange colour;
};

// Renders a stroke (press at path[0], a segment to each further point) straight through the
// smudge's stroke object on a workspace holding `original`; returns the layer after the commit.
// `tip` receives the tip mask the stroke built.
PixelPlane smudgeStroke(const PixelPlane& original, int type, const std::vector<PointT<float>>& path,
                        const StrokeSettings& s, std::vector<uint16_t>* tip = nullptr, int* tipSide = nullptr)
{
    Doc::WorkSpace ws;
    unsigned id = 0;
    ws.SetDocuments(singleLayer(original, type, id), "doc", true);
    ws.SetSingleActiveLayer(id);
    WorkSpaceBrushDocument adapter(ws);
    StrokeParameterSets sets;
    SmudgeBrushStroke stroke;
    stroke.setParameterSets(&sets);
    stroke.setDocument(&adapter);
    stroke.setEditPermitted(true);
    stroke.strength = s.strength;
    stroke.finger = s.finger;
    stroke.colour = s.colour;
    stroke.updateDataInfo();
    BrushParameters brush;
    brush.diameter = s.diameter;
    brush.hardness = s.hardness;
    const NodeInfo press = node(path[0].x, path[0].y, NodeInfo::Press);
    sets.store(1, baseParameterSet(brush));
    stroke.TransactionParams(press);
    stroke.DrawParams(press);
    EXPECT_TRUE(stroke.TransactionBegin(66, &press));
    stroke.drawOne(press);
    for (size_t i = 1; i < path.size(); ++i)
        stroke.drawPair(node(path[i - 1].x, path[i - 1].y, NodeInfo::Move), node(path[i].x, path[i].y, NodeInfo::Move));
    const NodeInfo release = node(path.back().x, path.back().y, NodeInfo::Release);
    stroke.TransactionCommit(&release);
    if (tip) *tip = stroke.tip.samples;
    if (tipSide) *tipSide = stroke.tip.sideWidth;
    return *ws.RasterLayerPlane(id);
}

// The double-precision model of a stroke without alpha in play and without Use Color: samples
// in the working scale (16-bit for 8-bit and 16-bit images, 0..1 for float), the carried square
// picked up at the press, Bresenham's walk between the integer nodes, and at each point the
// exchange c = (q (100 - s) + carried s) / 100, q = (q (65535 - m) + c m) / 65535 (truncated for
// integers), a pixel the carried square does not hold yet being picked up instead. An 8-bit
// image is stored back to 8 bits after each segment, as the brush writes it.
struct Model {
    int w, h, n, type;
    std::vector<double> img;  // n samples per pixel

    double& at(int x, int y, int c) { return img[(size_t(y) * size_t(w) + size_t(x)) * size_t(n) + size_t(c)]; }

    void run(const std::vector<PointT<float>>& path, int d, float strength, const std::vector<uint16_t>& tip, int side)
    {
        const bool integer = type != TypeFloat;
        const int s = int(std::lround(double(strength) * 100.0));
        std::vector<double> carried(size_t(d) * size_t(d) * size_t(n), 0.0);
        std::vector<char> valid(size_t(d) * size_t(d), 0);
        const int left = int(std::trunc(path[0].x - float(d) * 0.5f)), top = int(std::trunc(path[0].y - float(d) * 0.5f));
        for (int v = 0; v < d; ++v)
            for (int u = 0; u < d; ++u) {
                const int X = left + u, Y = top + v;
                if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
                valid[size_t(v * d + u)] = 1;
                for (int c = 0; c < n; ++c) carried[size_t(v * d + u) * size_t(n) + size_t(c)] = at(X, Y, c);
            }
        auto apply = [&](int px, int py) {
            const int l = px - d / 2, t = py - d / 2;
            for (int v = 0; v < d; ++v)
                for (int u = 0; u < d; ++u) {
                    const int X = l + u, Y = t + v;
                    if (X < 0 || Y < 0 || X >= w || Y >= h) continue;
                    const double m = tip[size_t(v + 2) * size_t(side) + size_t(u + 2)];
                    if (m == 0) continue;
                    const size_t k = size_t(v * d + u);
                    if (!valid[k]) {
                        valid[k] = 1;
                        for (int c = 0; c < n; ++c) carried[k * size_t(n) + size_t(c)] = at(X, Y, c);
                        continue;
                    }
                    for (int c = 0; c < n; ++c) {
                        double& q = at(X, Y, c);
                        double cc = (q * (100 - s) + carried[k * size_t(n) + size_t(c)] * s) / 100.0;
                        if (integer) cc = std::floor(cc);
                        carried[k * size_t(n) + size_t(c)] = cc;
                        q = (q * (65535.0 - m) + cc * m) / 65535.0;
                        if (integer) q = std::floor(q);
                    }
                }
        };
        for (size_t i = 1; i < path.size(); ++i) {
            int x = int(std::trunc(path[i - 1].x)), y = int(std::trunc(path[i - 1].y));
            const int ex = int(std::trunc(path[i].x)), ey = int(std::trunc(path[i].y));
            if (x == ex && y == ey) continue;
            const int dx = ex - x, dy = ey - y, sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
            if (2 * std::abs(dy) < 2 * std::abs(dx)) {
                int err = -std::abs(dx);
                do {
                    err += 2 * std::abs(dy);
                    if (err >= 0) y += sy, err -= 2 * std::abs(dx);
                    x += sx;
                    apply(x, y);
                } while (x != ex);
            } else {
                int err = -std::abs(dy);
                do {
                    err += 2 * std::abs(dx);
                    if (err >= 0) x += sx, err -= 2 * std::abs(dy);
                    y += sy;
                    apply(x, y);
                } while (y != ey);
            }
            if (type == TypeUInt8)
                for (double& q : img) q = std::floor((q + 127.0) / 257.0) * 257.0;
        }
    }
};

Model modelOf(const PixelPlane& plane, int type)
{
    const ChannelSet set = plane.channelSet(ChannelFilter(7));
    Model m{plane.width(), plane.height(), int(set.count()), type, {}};
    m.img.resize(size_t(m.w) * size_t(m.h) * size_t(m.n));
    int c = 0;
    for (Channel id : set) {
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                const double v = sampleAt(*plane.channelReadOnly(id), x, y);
                m.at(x, y, c) = type == TypeUInt8 ? v * 257.0 : v;
            }
        ++c;
    }
    return m;
}

TEST(SmudgeStroke, EqualsTheDoubleModelAtEveryTypeAndEdgeSize)
{
    struct Size {
        int w, h;
    } sizes[] = {{1, 1}, {1, 9}, {63, 20}, {64, 64}, {65, 66}, {130, 70}};
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
        for (const Size& sz : sizes)
            for (int hardness : {0, 100}) {
                const PixelPlane original = patternPlane({Red, Green, Blue}, type, {sz.w, sz.h});
                // Across the image and back, with a diagonal part, starting outside.
                const float W = float(sz.w), H = float(sz.h);
                const std::vector<PointT<float>> path = {
                    {-2.3f, H * 0.5f}, {W * 0.4f + 0.7f, H * 0.5f + 0.2f}, {W * 0.8f, H * 0.3f}, {W + 3.0f, H * 0.6f},
                    {W * 0.5f, H * 0.55f + 3.0f}};
                StrokeSettings s;
                s.diameter = 9;
                s.hardness = hardness;
                s.strength = 0.73f;
                std::vector<uint16_t> tip;
                int side = 0;
                const PixelPlane out = smudgeStroke(original, type, path, s, &tip, &side);
                ASSERT_EQ(side, 9 + 4);
                Model model = modelOf(original, type);
                model.run(path, 9, s.strength, tip, side);
                int c = 0;
                int changed = 0;
                for (Channel id : ChannelSet{Red, Green, Blue}) {
                    for (int y = 0; y < sz.h; ++y)
                        for (int x = 0; x < sz.w; ++x) {
                            const double got = sampleAt(*out.channelReadOnly(id), x, y);
                            double want = model.at(x, y, c);
                            if (type == TypeUInt8) want /= 257.0;
                            if (got != sampleAt(*original.channelReadOnly(id), x, y)) ++changed;
                            ASSERT_NEAR(got, want, type == TypeFloat ? 2e-5 : 0.0)
                                << "type " << type << " size " << sz.w << "x" << sz.h << " hardness " << hardness
                                << " channel " << c << " at " << x << "," << y;
                        }
                    ++c;
                }
                if (sz.w > 1) EXPECT_GT(changed, 0) << "type " << type << " size " << sz.w << "x" << sz.h;
            }
}

TEST(SmudgeStroke, ClickWithoutMovementChangesNothing)
{
    const PixelPlane original = patternPlane({Red, Green, Blue, Alpha}, TypeUInt8, {40, 30});
    const PixelPlane out = smudgeStroke(original, TypeUInt8, {{20.5f, 15.5f}}, StrokeSettings{});
    for (Channel id : ChannelSet{Red, Green, Blue, Alpha})
        EXPECT_TRUE(sameChannel(*out.channelReadOnly(id), *original.channelReadOnly(id)));
}

TEST(SmudgeStroke, FullUseColourLaysSolidColourFromTheFirstStep)
{
    // Use Color, Strength and Hardness at their maximum: the carried square is the pure colour,
    // valid everywhere, so the stroke lays it from its first step, also from a press half outside the image.
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
        const PixelPlane original = patternPlane({Red, Green, Blue}, type, {65, 40});
        StrokeSettings s;
        s.diameter = 11;
        s.hardness = 100;
        s.strength = 1.0f;
        s.finger = 1.0f;
        s.colour = DataStorage::ColorExchange(QColor(255, 0, 0));
        const PixelPlane out = smudgeStroke(original, type, {{-3.0f, 20.5f}, {60.0f, 20.5f}}, s);
        const double full = type == TypeUInt8 ? 255 : type == TypeUInt16 ? 65535 : 1.0;
        for (int x = 2; x < 55; x += 7) {
            EXPECT_NEAR(sampleAt(*out.channelReadOnly(Red), x, 20), full, type == TypeFloat ? 1e-3 : 0) << type << " " << x;
            EXPECT_NEAR(sampleAt(*out.channelReadOnly(Green), x, 20), 0, type == TypeFloat ? 1e-3 : 0) << type << " " << x;
        }
        // Rows far from the stroke keep their pixels.
        EXPECT_EQ(sampleAt(*out.channelReadOnly(Green), 30, 2), sampleAt(*original.channelReadOnly(Green), 30, 2));
    }
}

TEST(SmudgeStroke, VaryingAlphaIsSmudgedPremultiplied)
{
    // A transparent left half beside an opaque red right half: smudging from the red side into
    // the transparent side carries red and opacity, and never drags the transparent pixels'
    // own (green) colour into the red.
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)}) {
        const double full = type == TypeUInt8 ? 255 : type == TypeUInt16 ? 65535 : 1.0;
        PixelPlane original({Red, Green, Blue, Alpha}, type, {64, 20});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool right = x >= 32;
                setSampleAt(*original.channelReadWrite(Red), x, y, right ? full : 0);
                setSampleAt(*original.channelReadWrite(Green), x, y, right ? 0 : full);
                setSampleAt(*original.channelReadWrite(Blue), x, y, 0);
                setSampleAt(*original.channelReadWrite(Alpha), x, y, right ? full : 0);
            }
        StrokeSettings s;
        s.diameter = 9;
        s.hardness = 100;
        s.strength = 1.0f;
        const PixelPlane out = smudgeStroke(original, type, {{45.5f, 10.5f}, {20.5f, 10.5f}}, s);
        // Where the paint landed the colour is pure red and opaque.
        EXPECT_NEAR(sampleAt(*out.channelReadOnly(Alpha), 25, 10), full, full * 0.01) << type;
        EXPECT_NEAR(sampleAt(*out.channelReadOnly(Red), 25, 10), full, full * 0.01) << type;
        EXPECT_NEAR(sampleAt(*out.channelReadOnly(Green), 25, 10), 0, full * 0.01) << type;
        // The red side keeps its colour.
        EXPECT_NEAR(sampleAt(*out.channelReadOnly(Green), 40, 10), 0, full * 0.01) << type;
    }
}

// ---------------------------------------------------------------------------------------------
// Targets, channels, locks and the selection (over the small in-memory document)

// Renders a stroke through the smudge's stroke object on `doc`; returns false when the begin
// was refused.
bool smudgeOn(FakeBrushDocument& doc, const std::vector<PointT<float>>& path, const StrokeSettings& s)
{
    CMM::InstallRowConversionProvider();
    StrokeParameterSets sets;
    SmudgeBrushStroke stroke;
    stroke.setParameterSets(&sets);
    stroke.setDocument(&doc);
    stroke.setEditPermitted(true);
    stroke.strength = s.strength;
    stroke.finger = s.finger;
    stroke.colour = s.colour;
    stroke.updateDataInfo();
    BrushParameters brush;
    brush.diameter = s.diameter;
    brush.hardness = s.hardness;
    const NodeInfo press = node(path[0].x, path[0].y, NodeInfo::Press);
    sets.store(1, baseParameterSet(brush));
    stroke.TransactionParams(press);
    stroke.DrawParams(press);
    if (!stroke.TransactionBegin(66, &press)) return false;
    stroke.drawOne(press);
    for (size_t i = 1; i < path.size(); ++i)
        stroke.drawPair(node(path[i - 1].x, path[i - 1].y, NodeInfo::Move), node(path[i].x, path[i].y, NodeInfo::Move));
    const NodeInfo release = node(path.back().x, path.back().y, NodeInfo::Release);
    stroke.TransactionCommit(&release);
    return true;
}

StrokeSettings solidColour(QColor c)
{
    StrokeSettings s;
    s.diameter = 9;
    s.hardness = 100;
    s.strength = 1.0f;
    s.finger = 1.0f;
    s.colour = DataStorage::ColorExchange(c);
    return s;
}

TEST(SmudgeTargets, SelectionLimitsTheStroke)
{
    // Selected fully on the left, half in the middle, not at all on the right: a solid red
    // stroke across shows red, the midpoint, and the image as it was.
    FakeBrushDocument doc;
    doc.size = {90, 20};
    doc.working = ChannelSet{Red, Green, Blue};
    doc.layer = patternPlane(doc.working, TypeUInt16, doc.size);
    doc.hasSelection = true;
    doc.selection = DataChannel(doc.size, TypeUInt8);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 90; ++x) setSampleAt(doc.selection, x, y, x < 30 ? 255 : x < 60 ? 128 : 0);
    const PixelPlane before = doc.layer;
    ASSERT_TRUE(smudgeOn(doc, {{2.0f, 10.5f}, {88.0f, 10.5f}}, solidColour(QColor(255, 0, 0))));
    EXPECT_EQ(doc.commits, 1);
    for (int x = 0; x < 90; ++x) {
        const double r = sampleAt(*doc.layer.channelReadOnly(Red), x, 10);
        const double g = sampleAt(*doc.layer.channelReadOnly(Green), x, 10);
        const double r0 = sampleAt(*before.channelReadOnly(Red), x, 10);
        const double g0 = sampleAt(*before.channelReadOnly(Green), x, 10);
        if (x >= 60) {
            EXPECT_EQ(r, r0) << x;
            EXPECT_EQ(g, g0) << x;
        } else if (x >= 30) {
            EXPECT_NEAR(r, r0 + (65535 - r0) * 128.0 / 255.0, 2.0) << x;
            EXPECT_NEAR(g, g0 * (1.0 - 128.0 / 255.0), 2.0) << x;
        } else if (x >= 7) {
            EXPECT_EQ(r, 65535) << x;
            EXPECT_EQ(g, 0) << x;
        }
    }
}

// The grey value lcms2 gives an 8-bit RGB colour from the colour engine's default RGB profile
// to its default Gray profile.
double lcmsGrey(uint8_t r, uint8_t g, uint8_t b)
{
    CMM::InstallRowConversionProvider();
    auto open = [](ColorSpace cs) -> cmsHPROFILE {
        const ProfilePtr p = DataStorage::findDefaultProfile(cs);
        if (!p) return nullptr;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!p->Save(buffer)) return nullptr;
        return cmsOpenProfileFromMem(buffer.data().constData(), cmsUInt32Number(buffer.data().size()));
    };
    cmsHPROFILE rgb = open(ColorSpaceRGB), gray = open(ColorSpaceGray);
    double v = -1;
    if (rgb && gray) {
        cmsHTRANSFORM t = cmsCreateTransform(rgb, TYPE_RGB_8, gray, TYPE_GRAY_8, INTENT_PERCEPTUAL, 0);
        if (t) {
            const uint8_t in[3] = {r, g, b};
            uint8_t out = 0;
            cmsDoTransform(t, in, &out, 1);
            v = out;
            cmsDeleteTransform(t);
        }
    }
    if (rgb) cmsCloseProfile(rgb);
    if (gray) cmsCloseProfile(gray);
    return v;
}

TEST(SmudgeTargets, OneChannelAndMaskPaintTheColoursGrey)
{
    // A dark grey: on one channel of an RGB image and on a layer mask Use Color paints its grey
    // value (the default Gray profile's, lcms2 as the reference); on one channel of a CMYK image
    // the ink, its complement.
    const QColor grey(50, 50, 50);
    const double value = lcmsGrey(50, 50, 50);
    ASSERT_GE(value, 0.0);
    struct Case {
        ChannelSet doc;
        ChannelSet working;
        Channel painted;
        double want;
    } cases[] = {
        {ChannelSet{Red, Green, Blue}, ChannelSet{Red}, Red, value},
        {ChannelSet{Cyan, Magenta, Yellow, Black}, ChannelSet{Cyan}, Cyan, 255 - value},
        {ChannelSet{Red, Green, Blue}, ChannelSet{Mask}, Mask, value},
    };
    for (const Case& c : cases) {
        FakeBrushDocument doc;
        doc.size = {40, 20};
        doc.docChannels = c.doc;
        doc.working = c.working;
        doc.layer = patternPlane(c.doc, TypeUInt8, doc.size);
        if (c.painted == Mask) {
            doc.mask = DataChannel(doc.size, TypeUInt8);
            doc.mask->fillRect(doc.mask->bounds(), nullptr);
        }
        const PixelPlane before = doc.layer;
        ASSERT_TRUE(smudgeOn(doc, {{2.0f, 10.5f}, {38.0f, 10.5f}}, solidColour(grey)));
        const DataChannel& got = c.painted == Mask ? *doc.mask : *doc.layer.channelReadOnly(c.painted);
        EXPECT_NEAR(sampleAt(got, 20, 10), c.want, 1.0) << "channel " << int(c.painted);
        // The other channels stay as they were.
        for (Channel id : c.doc)
            if (id != c.painted) EXPECT_TRUE(sameChannel(*doc.layer.channelReadOnly(id), *before.channelReadOnly(id)));
    }
}

TEST(SmudgeTargets, LockedAlphaOrColourStaysAsItWas)
{
    for (int locks : {int(LockTransparency), int(LockColors)}) {
        FakeBrushDocument doc;
        doc.size = {64, 24};
        doc.working = ChannelSet{Red, Green, Blue, Alpha};
        doc.layer = patternPlane(doc.working, TypeUInt8, doc.size);
        doc.locks = locks;
        const PixelPlane before = doc.layer;
        StrokeSettings s = solidColour(QColor(255, 255, 0));
        s.finger = 0.5f;
        s.strength = 0.9f;
        ASSERT_TRUE(smudgeOn(doc, {{5.5f, 12.5f}, {30.5f, 8.5f}, {60.5f, 14.5f}}, s));
        const bool alphaSame = sameChannel(*doc.layer.channelReadOnly(Alpha), *before.channelReadOnly(Alpha));
        bool colourSame = true;
        for (Channel id : ChannelSet{Red, Green, Blue})
            colourSame = colourSame && sameChannel(*doc.layer.channelReadOnly(id), *before.channelReadOnly(id));
        if (locks == LockTransparency) {
            EXPECT_TRUE(alphaSame);
            EXPECT_FALSE(colourSame);
        } else {
            EXPECT_TRUE(colourSame);
            EXPECT_FALSE(alphaSame);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The tool in an offscreen image window

struct SmudgeRig : TestSupport::ToolWindowRig<SmudgeBrushTool> {
    PixelPlane original;

    SmudgeRig(int type, SizeT<int> size, ChannelSet channels) : ToolWindowRig(new SmudgeBrushTool)
    {
        original = patternPlane(channels, type, size);
        show(singleLayer(original, type, layerId));
        tool->params.diameter = 11;
        start();
    }
    const PixelPlane& layer() const { return *ws.RasterLayerPlane(layerId); }
};

double distanceToSegment(double px, double py, PointT<double> a, PointT<double> b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = dx * dx + dy * dy;
    double t = len > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len : 0.0;
    t = std::min(std::max(t, 0.0), 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

TEST(SmudgeWindow, StrokeChangesOnlyPixelsTheWalkReachesAndOneUndoRestoresThem)
{
    for (int type : {int(TypeUInt8), int(TypeUInt16), int(TypeFloat)})
        for (bool alpha : {false, true}) {
            const ChannelSet channels = alpha ? ChannelSet{Red, Green, Blue, Alpha} : ChannelSet{Red, Green, Blue};
            SmudgeRig rig(type, {120, 90}, channels);
            ASSERT_TRUE(rig.viewport());
            ASSERT_TRUE(rig.tool->isEnabled()) << rig.tool->refusalText().toStdString();
            const std::vector<QPoint> path = {rig.at(20, 30), rig.at(45, 40), rig.at(70, 44)};
            rig.stroke(path);
            ASSERT_TRUE(waitFor([&] { return rig.idle(); }));
            ASSERT_TRUE(rig.ws.CanUndo()) << "type " << type;

            std::vector<PointT<double>> image;
            for (const QPoint& p : path) image.push_back(rig.viewport()->Viewport2Image(PointT<double>(p.x(), p.y())));
            int changed = 0;
            for (Channel c : channels) {
                const DataChannel& a = *rig.layer().channelReadOnly(c);
                const DataChannel& b = *rig.original.channelReadOnly(c);
                for (int y = 0; y < a.height(); ++y)
                    for (int x = 0; x < a.width(); ++x) {
                        if (sampleAt(a, x, y) == sampleAt(b, x, y)) continue;
                        ++changed;
                        double d = 1e9;
                        for (size_t i = 1; i < image.size(); ++i)
                            d = std::min(d, distanceToSegment(x + 0.5, y + 0.5, image[i - 1], image[i]));
                        ASSERT_LE(d, 11 / 2.0 + 1.5) << "pixel " << x << "," << y << " changed away from the walk, type " << type
                                                         << " alpha " << alpha << " channel " << int(c);
                    }
            }
            EXPECT_GT(changed, 0) << "type " << type;

            rig.ws.Undo();
            for (Channel c : channels)
                EXPECT_TRUE(sameChannel(*rig.layer().channelReadOnly(c), *rig.original.channelReadOnly(c)))
                    << "type " << type;
        }
}

// Replaces a spin box's text by typing, then finishes the edit with Return.
void typeInto(QSpinBox* box, const char* text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::fromLatin1(text));
    QTest::keyClick(box, Qt::Key_Return);
}

TEST(SmudgePanel, DefaultsSettingsAndHostAction)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Store {
        QSettings qs;
        TSettings<QSettings> settings{&qs};
        explicit Store(const QString& path) : qs(path, QSettings::IniFormat) {}
    };
    Store emptyStore(dir.filePath("empty.ini")), savedStore(dir.filePath("saved.ini"));
    SmudgeBrushTool tool;
    EXPECT_EQ(tool.IconName(), QStringLiteral("tools/smudge"));
    EXPECT_EQ(tool.Name(), QStringLiteral("Smudge Tool"));
    tool.RestoreParameters(emptyStore.settings);
    EXPECT_EQ(tool.diameterRow()->intValue(), 50);
    EXPECT_EQ(tool.hardnessRow()->intValue(), 0);
    EXPECT_EQ(tool.strengthRow()->intValue(), 50);
    EXPECT_FLOAT_EQ(tool.strength(), 0.5f);
    EXPECT_EQ(tool.fingerRow()->intValue(), 0);
    EXPECT_FLOAT_EQ(tool.fingerAmount(), 0.0f);
    EXPECT_EQ(tool.fingerRow()->objectName(), QStringLiteral("Finger"));

    // Host action 8 sets the strength; action 0 is accepted and changes nothing.
    int thirty = 30;
    EXPECT_TRUE(tool.CanDoHostMenuAction(Doc::WorkSpaceTool::ActionCommand, &thirty));
    EXPECT_TRUE(tool.CanDoHostMenuAction(Doc::WorkSpaceTool::ActionTransform, nullptr));
    EXPECT_FALSE(tool.CanDoHostMenuAction(Doc::WorkSpaceTool::ActionUndo, nullptr));
    EXPECT_FALSE(tool.DoHostMenuAction(Doc::WorkSpaceTool::ActionCommand, &thirty));
    EXPECT_EQ(tool.strengthRow()->intValue(), 30);
    EXPECT_NEAR(tool.strength(), 0.3f, 1e-6);

    // Rows edited as a user would: the spin box, then the defaults button.
    typeInto(tool.fingerRow()->spinBox(), "40");
    EXPECT_NEAR(tool.fingerAmount(), 0.4f, 1e-6);
    typeInto(tool.diameterRow()->spinBox(), "120");
    EXPECT_EQ(tool.params.diameter, 120);
    tool.SaveParameters(savedStore.settings);
    EXPECT_EQ(savedStore.settings.value("Diameter").toInt(), 120);
    EXPECT_EQ(savedStore.settings.value("Strength").toInt(), 30);
    EXPECT_EQ(savedStore.settings.value("Finger").toInt(), 40);
    auto* defaults = tool.MakePropertyUI()->findChild<QPushButton*>("Defaults");
    ASSERT_TRUE(defaults);
    defaults->click();
    EXPECT_EQ(tool.params.diameter, 50);
    EXPECT_FLOAT_EQ(tool.strength(), 0.5f);
    EXPECT_FLOAT_EQ(tool.fingerAmount(), 0.0f);

    SmudgeBrushTool restored;
    restored.RestoreParameters(savedStore.settings);
    EXPECT_EQ(restored.params.diameter, 120);
    EXPECT_NEAR(restored.fingerAmount(), 0.4f, 1e-6);

    // A clone keeps the values and the colour.
    tool.setColor(DataStorage::ColorExchange(QColor(10, 200, 30)));
    SmartPtr<Doc::WorkSpaceTool> copy = tool.Clone();
    auto* clone = dynamic_cast<SmudgeBrushTool*>(copy.get());
    ASSERT_TRUE(clone);
    EXPECT_FLOAT_EQ(clone->strength(), tool.strength());
    EXPECT_EQ(clone->currentColour().GetQColor(ProfilePtr()).green(), 200);
}

}  // namespace
}  // namespace Nemro::BrushTest
