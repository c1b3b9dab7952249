// Source strokes: the source rectangles of scaled and mirrored clones, clones against shifted,
// mirrored and box-reduced copies of the source, the source snapshot taken when the stroke
// begins, and the heals: only solved pixels are written back (fixed pixels keep values above
// 1.0, transparent pixels keep their colour), the request sequence of a stroke's heal, a
// collected heal whose begin is refused, and the channels solved at once against one after the
// other (the same bits).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "FakeBrushDocument.h"
#include "datastorage/foundation/Progress.h"
#include "datastorage/foundation/WorkerPool.h"
#include "datastorage/heal/PathOptions.h"
#include "datastorage/heal/PoissonMultigrid.h"
#include "datastorage/pixels/SampleConversion.h"
#include "document/heal/HealingBrushStroke.h"

namespace Nemro::BrushTest {
namespace {

NodeInfo node(float x, float y, int kind, int stroke = 1)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = stroke;
    n.tablet.pressure = 1.0f;
    return n;
}

class RecordingJob : public StrokeJob {
public:
    explicit RecordingJob(HealingBrushStroke& s) : stroke(s) {}
    bool IsEnabledJobContext() const override { return enabled; }
    void SendSignalToGUI(int code, const void* data) override
    {
        const NodeInfo* n = static_cast<const NodeInfo*>(data);
        codes.push_back(n && n->task ? code * 10 : code);  // task requests recorded as -10, -20, -30
        stroke.handleHealRequest(code, data);
        if (n && n->task && code == -1 && cancelOnHeal) {
            // The progress bar's cancel: the stop flag and the job together.
            cancelOnHeal->setStop(true);
            enabled = false;
        }
    }
    ProgressData* cancelOnHeal = nullptr;
    HealingBrushStroke& stroke;
    std::vector<int> codes;
    bool enabled = true;
};

struct Rig {
    FakeBrushDocument doc;
    HealingBrushStroke stroke;
    RecordingJob job{stroke};
    PixelPlane sourcePlane;  // another document's layer, when set
    int resolves = 0;
    std::thread::id resolvedOn;

    Rig(int mode, const ChannelSet& working, int type, SizeT<int> size) : stroke(mode)
    {
        doc.working = working;
        doc.size = size;
        doc.layer = patternPlane(working, type, size);
        stroke.setDocument(&doc);
        stroke.setEditPermitted(true);
        stroke.setJob(&job);
        stroke.tipKind = MaskPen;
        stroke.brush.diameter = 20;
        stroke.updateDataInfo();
        stroke.resolveSource = [this](const void* ws, unsigned, PixelPlane& plane, bool& current) {
            ++resolves;
            resolvedOn = std::this_thread::get_id();
            if (ws == &doc) {
                plane = doc.layer;
                current = true;
                return true;
            }
            if (ws == &sourcePlane && sourcePlane.width() > 0) {
                plane = sourcePlane;
                current = false;
                return true;
            }
            return false;
        };
    }
    void run(std::initializer_list<NodeInfo> nodes)
    {
        for (const NodeInfo& n : nodes) {
            if (n.kind == NodeInfo::Press) stroke.TransactionParams(n);
            stroke.queueNode(n);
        }
        if (stroke.prepareJobData()) stroke.evalJob();
    }
    double track(int x, int y) const { return sampleAt(stroke.maskTrack, x, y); }
};

const ChannelSet kGray{Gray};
const ChannelSet kRGBA{Red, Green, Blue, Alpha};

TEST(SourceMapping, RectanglesOfScaledAndMirroredClones)
{
    struct Case {
        RectT<int> R;
        PointT<int> S, D;
        float scale;
        int flips;
        RectT<int> Q;
        int k;
        SizeT<int> reduced;
    };
    const Case cases[] = {
        // 200 %: enlarged around the reference point.
        {{96, 96, 160, 160}, {10, 10}, {100, 100}, 2.0f, 0, {8, 8, 40, 40}, 1, {32, 32}},
        // 25 %: a 64 x 64 tile reads 256 x 256, box-reduced by 4 straight to 64 x 64.
        {{0, 0, 64, 64}, {0, 0}, {0, 0}, 0.25f, 0, {0, 0, 256, 256}, 4, {64, 64}},
        // 30 %: k = 3, the reduced size is not the tile's.
        {{0, 0, 64, 64}, {0, 0}, {0, 0}, 0.3f, 0, {0, 0, 213, 213}, 3, {71, 71}},
        // Mirrored left-right at scale 1 around x = 50: [40, 104) becomes [-4, 60).
        {{0, 0, 64, 64}, {50, 7}, {10, 7}, 1.0f, 1, {-4, 0, 60, 64}, 1, {64, 64}},
        // Mirrored top-bottom, and both.
        {{0, 0, 64, 32}, {5, 20}, {0, 0}, 1.0f, 2, {5, -12, 69, 20}, 1, {64, 32}},
        {{0, 0, 64, 32}, {5, 20}, {0, 0}, 1.0f, 3, {-59, -12, 5, 20}, 1, {64, 32}},
    };
    for (const Case& c : cases) {
        const SourceMapping m = mapSourceRect(c.R, c.S, c.D, c.scale, c.flips);
        EXPECT_EQ(m.source, c.Q) << "scale " << c.scale << " flips " << c.flips;
        EXPECT_EQ(m.reduction, c.k);
        EXPECT_EQ(m.reducedSize, c.reduced);
    }
}

TEST(CloneStroke, ScaleOneIsAShiftedCopyOfTheTargetsOwnContent)
{
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
        Rig rig(HealingClone, kRGBA, type, {150, 130});
        // Opaque, so that the clone replaces the pixels under the full track.
        const uint8_t max8 = 255;
        const uint16_t max16 = 65535;
        const float maxF = 1.f;
        rig.doc.layer.channelReadWrite(Alpha)->fillRect(RectT<int>(0, 0, 150, 130),
                                                        type == TypeUInt8    ? static_cast<const void*>(&max8)
                                                        : type == TypeUInt16 ? static_cast<const void*>(&max16)
                                                                             : static_cast<const void*>(&maxF));
        rig.stroke.updateDataInfo();
        rig.stroke.next.workspace = &rig.doc;
        rig.stroke.next.sourcePoint = {10, 20};
        rig.stroke.next.referencePoint = {70, 66};
        const PixelPlane before = rig.doc.layer;
        rig.run({node(60, 60, NodeInfo::Press), node(100, 70, NodeInfo::Move), node(100, 70, NodeInfo::Release)});
        ASSERT_EQ(rig.doc.commits, 1);
        EXPECT_EQ(rig.resolves, 1);
        int full = 0;
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 150; ++x) {
                for (Channel id : {Red, Green, Blue}) {
                    const double got = sampleAt(*rig.doc.layer.channelReadOnly(id), x, y);
                    if (rig.track(x, y) == 65535 && x >= 60 && y >= 46) {
                        ASSERT_NEAR(got, sampleAt(*before.channelReadOnly(id), x - 60, y - 46), 1e-6) << x << ", " << y;
                        ++full;
                    } else if (rig.track(x, y) == 0) {
                        ASSERT_EQ(got, sampleAt(*before.channelReadOnly(id), x, y));
                    }
                }
            }
        EXPECT_GT(full, 3 * 600);
    }
}

// The history brush mixes the layer as it was (the history plane) into the layer through the
// stroke's track at the stroke's opacity, premultiplied by each side's own alpha:
// colour = ((1 - w) a A + w b B) / ((1 - w) A + w B) (the layer's colour where B is 0, the
// history's where A is 0), alpha = A + (B - A) w, w = track x opacity; outside the track the
// layer keeps its pixels.
TEST(HistoryStroke, PaintsTheHistoryBackPremultipliedByBothAlphas)
{
    for (int type : {TypeFloat, TypeUInt8, TypeUInt16}) {
        SCOPED_TRACE(type);
        const SizeT<int> size(150, 130);
        Rig rig(HealingHistory, kRGBA, type, size);
        const double top = type == TypeUInt8 ? 255.0 : type == TypeUInt16 ? 65535.0 : 1.0;
        PixelPlane history = patternPlane(kRGBA, type, size);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                for (Channel id : {Red, Green, Blue}) {
                    DataChannel& c = *history.channelReadWrite(id);
                    setSampleAt(c, x, y, top - sampleAt(c, x, y));
                }
                // Layer alphas of the pattern, history alphas from a quarter to all but opaque.
                const double h = top * (0.25 + 0.7 * ((x + 2 * y) % 11) / 10.0);
                setSampleAt(*history.channelReadWrite(Alpha), x, y, type == TypeFloat ? h : std::round(h));
            }
        rig.stroke.historyPlane = history;
        rig.stroke.mask.opacity = 0.5f;
        rig.stroke.updateDataInfo();
        const PixelPlane before = rig.doc.layer;
        rig.run({node(40, 50, NodeInfo::Press), node(110, 80, NodeInfo::Move), node(110, 80, NodeInfo::Release)});
        ASSERT_EQ(rig.doc.commits, 1);
        const double tol = type == TypeFloat ? 1e-5 : 1.0;
        int mixed = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const double w = rig.track(x, y) / 65535.0 * 0.5;
                const double A = sampleAt(*before.channelReadOnly(Alpha), x, y) / top;
                const double B = sampleAt(*history.channelReadOnly(Alpha), x, y) / top;
                const double alpha = sampleAt(*rig.doc.layer.channelReadOnly(Alpha), x, y);
                if (w == 0.0) {
                    ASSERT_EQ(alpha, sampleAt(*before.channelReadOnly(Alpha), x, y)) << x << "," << y;
                    continue;
                }
                ++mixed;
                ASSERT_NEAR(alpha, (A + (B - A) * w) * top, tol) << x << "," << y;
                for (Channel id : {Red, Green, Blue}) {
                    const double a = sampleAt(*before.channelReadOnly(id), x, y) / top;
                    const double b = sampleAt(*history.channelReadOnly(id), x, y) / top;
                    const double d = (1 - w) * A + w * B;
                    const double want = B == 0.0 ? a : A == 0.0 ? b : ((1 - w) * a * A + w * b * B) / d;
                    // Integer samples: the premultiplied terms are rounded products of the sample
                    // type, and the division by the mixed alpha enlarges their error.
                    const double colourTol = type == TypeFloat ? 1e-5 : 1.0 + 1.0 / d;
                    ASSERT_NEAR(sampleAt(*rig.doc.layer.channelReadOnly(id), x, y), want * top, colourTol)
                        << x << "," << y << " channel " << int(id) << " w " << w << " A " << A << " B " << B;
                }
            }
        EXPECT_GT(mixed, 1500);
    }
}

TEST(CloneStroke, HorizontalFlipMirrorsAroundTheSourcePoint)
{
    Rig rig(HealingClone, kGray, TypeUInt16, {200, 100});
    rig.sourcePlane = patternPlane(kGray, TypeUInt16, {120, 100});
    rig.stroke.next.workspace = &rig.sourcePlane;
    rig.stroke.next.sourcePoint = {50, 40};
    rig.stroke.next.referencePoint = {150, 40};
    rig.stroke.next.flipMode = 1;
    rig.run({node(140, 40, NodeInfo::Press), node(160, 40, NodeInfo::Move), node(160, 40, NodeInfo::Release)});
    ASSERT_EQ(rig.doc.commits, 1);
    int checked = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            if (rig.track(x, y) != 65535) continue;
            // Unmirrored source x would be x - 100; mirrored about S.x = 50 within the copied
            // rectangle it is 2 * 50 - (x - 100) - 1.
            const int sx = 2 * 50 - (x - 100) - 1;
            ASSERT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Gray), x, y),
                      sampleAt(*rig.sourcePlane.channelReadOnly(Gray), sx, y))
                << x << ", " << y;
            ++checked;
        }
    EXPECT_GT(checked, 400);
}

// A mirrored clone near the source's edge: where the mirrored source pixel lies outside the
// source, the target keeps its own content, on a layer of one tile as on a larger one.
TEST(CloneStroke, MirroredCloneBeyondTheSourceKeepsTheTargetOnPlanesOfAnySize)
{
    for (SizeT<int> size : {SizeT<int>(64, 64), SizeT<int>(200, 100)}) {
        SCOPED_TRACE(size.width);
        Rig rig(HealingClone, kGray, TypeUInt16, size);
        rig.sourcePlane = patternPlane(kGray, TypeUInt16, {40, 64});
        // The source reads differently from the target, so either origin shows.
        const uint16_t flat = 1234;
        rig.sourcePlane.channelReadWrite(Gray)->fillRect(RectT<int>(0, 0, 40, 64), &flat);
        rig.stroke.next.workspace = &rig.sourcePlane;
        rig.stroke.next.sourcePoint = {30, 32};
        rig.stroke.next.referencePoint = {32, 32};
        rig.stroke.next.flipMode = 1;
        const PixelPlane before = rig.doc.layer;
        rig.run({node(20, 32, NodeInfo::Press), node(44, 32, NodeInfo::Move), node(44, 32, NodeInfo::Release)});
        ASSERT_EQ(rig.doc.commits, 1);
        int inside = 0, outside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (rig.track(x, y) != 65535) continue;
                // Target x reads mirrored source x = S.x + D.x - x - 1.
                const int sx = 30 + 32 - x - 1;
                const double got = sampleAt(*rig.doc.layer.channelReadOnly(Gray), x, y);
                if (sx < 40) {
                    ASSERT_EQ(got, 1234) << x << ", " << y;
                    ++inside;
                } else {
                    ASSERT_EQ(got, sampleAt(*before.channelReadOnly(Gray), x, y)) << x << ", " << y;
                    ++outside;
                }
            }
        EXPECT_GT(inside, 200);
        EXPECT_GT(outside, 100);
    }
}

// Scaled and mirrored clones near the source's edge follow the unscaled rule: a target pixel
// whose source lies beyond the source layer keeps its own content, on every resampling path
// (bicubic, box reduction straight to the tile, box reduction then bicubic, each mirrored or
// not), on layers of 63, 64 and 65 pixels (across the tile border) and larger, for the colour
// channels and Alpha alike.
// The model: target pixel x stands for source position (x + 0.5 - D.x) / s + S.x, mirrored
// around S.x; pixels within a few source pixels of the source's edge may go either way.
TEST(CloneStroke, ScaledAndMirroredClonesBeyondTheSourceKeepTheTarget)
{
    struct Case {
        float scale;
        int flips;
    };
    const Case cases[] = {{1.0f, 0}, {1.0f, 1}, {2.0f, 0},  {0.75f, 0}, {0.5f, 0},
                          {0.4f, 0}, {0.25f, 0}, {0.75f, 1}, {2.0f, 1},  {0.4f, 3}};
    const SizeT<int> sourceSize(40, 64);
    for (const ChannelSet& channels : {kGray, kRGBA})
        for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
            for (SizeT<int> size : {SizeT<int>(63, 63), SizeT<int>(64, 64), SizeT<int>(65, 65), SizeT<int>(200, 100)})
                for (const Case& c : cases) {
                    SCOPED_TRACE(testing::Message() << "channels " << channels.count() << " type " << type << " size "
                                                    << size.width << " scale " << c.scale << " flips " << c.flips);
                    Rig rig(HealingClone, channels, type, size);
                    const double top = type == TypeUInt8 ? 255 : type == TypeUInt16 ? 65535 : 1.0;
                    const double flat = type == TypeFloat ? 0.3125 : type == TypeUInt8 ? 77 : 20000;
                    if (channels.contains(Alpha)) {
                        for (int y = 0; y < size.height; ++y)
                            for (int x = 0; x < size.width; ++x)
                                setSampleAt(*rig.doc.layer.channelReadWrite(Alpha), x, y, top);
                        rig.stroke.updateDataInfo();
                    }
                    rig.sourcePlane = PixelPlane(channels, type, sourceSize);
                    for (auto it = channels.begin(); it != channels.end(); ++it)
                        for (int y = 0; y < sourceSize.height; ++y)
                            for (int x = 0; x < sourceSize.width; ++x)
                                setSampleAt(*rig.sourcePlane.channelReadWrite(Channel(it.id())), x, y,
                                            Channel(it.id()) == Alpha ? top : flat);
                    const PointT<int> S(36, 32), D(32, 32);
                    rig.stroke.next.workspace = &rig.sourcePlane;
                    rig.stroke.next.sourcePoint = S;
                    rig.stroke.next.referencePoint = D;
                    rig.stroke.next.scale = c.scale;
                    rig.stroke.next.flipMode = c.flips;
                    const PixelPlane before = rig.doc.layer;
                    rig.run({node(8, 32, NodeInfo::Press), node(56, 32, NodeInfo::Move),
                             node(56, 32, NodeInfo::Release)});
                    ASSERT_EQ(rig.doc.commits, 1);
                    const int k = c.scale <= 1.0f ? int(std::floor(1.0f / c.scale)) : 1;
                    const double margin = 2.5 + k;
                    auto where = [&](int t, int d, int s, int extent, bool flip) {
                        double p = (t + 0.5 - d) / c.scale + s;
                        if (flip) p = 2.0 * s - p;
                        if (p < -margin || p > extent + margin) return -1;  // clearly beyond
                        if (p > margin && p < extent - margin) return 1;    // clearly inside
                        return 0;
                    };
                    int inside = 0, outside = 0;
                    for (int y = 0; y < size.height; ++y)
                        for (int x = 0; x < size.width; ++x) {
                            if (rig.track(x, y) != 65535) continue;
                            const int wx = where(x, D.x, S.x, sourceSize.width, c.flips & 1);
                            const int wy = where(y, D.y, S.y, sourceSize.height, c.flips & 2);
                            const bool beyond = wx < 0 || wy < 0, within = wx > 0 && wy > 0;
                            if (!beyond && !within) continue;
                            for (auto it = channels.begin(); it != channels.end(); ++it) {
                                const Channel id = Channel(it.id());
                                const double got = sampleAt(*rig.doc.layer.channelReadOnly(id), x, y);
                                const double want = beyond ? sampleAt(*before.channelReadOnly(id), x, y)
                                                           : (id == Alpha ? top : flat);
                                ASSERT_NEAR(got, want, type == TypeFloat ? 1e-6 : 0.0)
                                    << (beyond ? "beyond " : "within ") << x << ", " << y << " channel " << int(id);
                            }
                            ++(beyond ? outside : inside);
                        }
                    EXPECT_GT(inside, 40);
                    EXPECT_GT(outside, 40);
                }
}

TEST(CloneStroke, QuarterScaleIsTheBoxMeanOfFourByFourBlocks)
{
    Rig rig(HealingClone, kGray, TypeFloat, {128, 128});
    // A source whose 4 x 4 blocks hold one value each.
    rig.sourcePlane = PixelPlane(kGray, TypeFloat, {512, 512});
    std::vector<float> rows(512 * 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) rows[size_t(y) * 512 + size_t(x)] = float(((x / 4) * 3 + (y / 4) * 5) % 11) / 10.f;
    setData(*rig.sourcePlane.channelReadWrite(Gray), RectT<int>(0, 0, 512, 512), rows.data(), 512 * 4);
    rig.stroke.next.workspace = &rig.sourcePlane;
    rig.stroke.next.scale = 0.25f;
    rig.stroke.next.sourcePoint = {0, 0};
    rig.run({node(30, 30, NodeInfo::Press), node(90, 60, NodeInfo::Move), node(90, 60, NodeInfo::Release)});
    ASSERT_EQ(rig.doc.commits, 1);
    int checked = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            if (rig.track(x, y) != 65535) continue;
            ASSERT_NEAR(sampleAt(*rig.doc.layer.channelReadOnly(Gray), x, y), float((x * 3 + y * 5) % 11) / 10.f, 1e-6)
                << x << ", " << y;
            ++checked;
        }
    EXPECT_GT(checked, 500);
}

TEST(CloneStroke, WorkThreadReadsOnlyTheSnapshotTakenAtTheStart)
{
    // A mirrored clone resamples tile by tile as the stroke reaches them; the source document
    // changes between two passes of the stroke, and the second pass still paints the content
    // the source had when the stroke began. The source is resolved once, by the begin request.
    Rig rig(HealingClone, kGray, TypeUInt8, {256, 64});
    rig.sourcePlane = patternPlane(kGray, TypeUInt8, {256, 64});
    const PixelPlane original = rig.sourcePlane;
    rig.stroke.next.workspace = &rig.sourcePlane;
    rig.stroke.next.sourcePoint = {128, 32};
    rig.stroke.next.referencePoint = {128, 32};
    rig.stroke.next.flipMode = 2;
    rig.run({node(20, 32, NodeInfo::Press), node(40, 32, NodeInfo::Move)});
    const uint8_t white = 255;
    rig.sourcePlane.channelReadWrite(Gray)->fillRect(RectT<int>(0, 0, 256, 64), &white);
    rig.run({node(230, 32, NodeInfo::Move), node(230, 32, NodeInfo::Release)});
    ASSERT_EQ(rig.doc.commits, 1);
    EXPECT_EQ(rig.resolves, 1);
    EXPECT_EQ(rig.resolvedOn, std::this_thread::get_id());
    int checked = 0;
    for (int x = 150; x < 230; ++x) {
        for (int y = 25; y < 40; ++y) {
            if (rig.track(x, y) != 65535) continue;
            ASSERT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Gray), x, y),
                      sampleAt(*original.channelReadOnly(Gray), x, 63 - y))
                << x << ", " << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

TEST(CloneStroke, MissingSourceClonesTheTargetsOwnContent)
{
    Rig rig(HealingClone, kGray, TypeUInt8, {100, 100});
    rig.stroke.next.workspace = reinterpret_cast<const void*>(0x1);  // gone: the resolver refuses it
    rig.stroke.next.sourcePoint = {0, 0};
    rig.stroke.next.referencePoint = {10, 0};
    const PixelPlane before = rig.doc.layer;
    rig.run({node(50, 50, NodeInfo::Press), node(50, 50, NodeInfo::Release)});
    ASSERT_EQ(rig.doc.commits, 1);
    for (int y = 45; y < 55; ++y)
        for (int x = 45; x < 55; ++x)
            if (rig.track(x, y) == 65535) {
                ASSERT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Gray), x, y),
                          sampleAt(*before.channelReadOnly(Gray), x - 10, y));
            }
}

// ---- Heals ---------------------------------------------------------------------------------

struct HealRig : Rig {
    HealRig(const ChannelSet& working, int type, SizeT<int> size) : Rig(HealingHeal, working, type, size) {}
    // Opens a collected-heal transaction over `painted` directly (as the tool's "Run" does).
    void collect(const RectT<int>& painted)
    {
        stroke.collected.mask = DataChannel(doc.size, TypeUInt8);
        const uint8_t one = 1, zero = 0;
        stroke.collected.mask.fillRect(stroke.collected.mask.bounds(), &one);
        stroke.collected.mask.fillRect(painted, &zero);
        stroke.collected.painted = tRegion<int>(painted);
    }
};

void setAll(DataChannel& c, const std::vector<float>& values, int w, int h)
{
    std::vector<unsigned char> buf(size_t(w) * size_t(h) * size_t(c.elementSize()));
    convertMemory(buf.data(), values.data(), c.type(), TypeFloat, w * h);
    setData(c, RectT<int>(0, 0, w, h), buf.data(), unsigned(w * c.elementSize()));
}

TEST(Heal, CollectedHealWritesOnlySolvedPixels)
{
    // Fixed pixels keep values above 1.0 (float) and transparent pixels keep their colour; the
    // solved pixels land in 0..1.
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
        SCOPED_TRACE(type);
        const int w = 100, h = 90;
        HealRig rig(kRGBA, type, {w, h});
        std::vector<float> colour(size_t(w) * h), alpha(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                colour[size_t(y) * w + x] = type == TypeFloat && (x + y) % 7 == 0 ? 1.7f : float((x * 3 + y) % 50) / 50.f;
                alpha[size_t(y) * w + x] = (x / 5 + y / 5) % 3 == 0 ? 0.f : 1.f;
            }
        for (Channel id : {Red, Green, Blue}) setAll(*rig.doc.layer.channelReadWrite(id), colour, w, h);
        setAll(*rig.doc.layer.channelReadWrite(Alpha), alpha, w, h);
        rig.stroke.updateDataInfo();
        const PixelPlane before = rig.doc.layer;
        const RectT<int> painted(30, 25, 70, 60);
        rig.collect(painted);
        NodeInfo task = node(0, 0, NodeInfo::Task, 9);
        task.task = HealTaskRun;
        rig.stroke.DoTask(task);
        EXPECT_EQ(rig.job.codes, (std::vector<int>{-10, -20}));
        ASSERT_EQ(rig.doc.commits, 1);
        int changed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (Channel id : {Red, Green, Blue, Alpha}) {
                    const double got = sampleAt(*rig.doc.layer.channelReadOnly(id), x, y);
                    const double was = sampleAt(*before.channelReadOnly(id), x, y);
                    if (painted.contains(x, y) && id != Alpha) {
                        ASSERT_FALSE(std::isnan(got));
                        ASSERT_GE(got, 0.0);
                        ASSERT_LE(got, type == TypeUInt8 ? 255.0 : type == TypeUInt16 ? 65535.0 : 1.0);
                        changed += got != was;
                    } else {
                        ASSERT_EQ(got, was) << x << ", " << y << " channel " << int(id);
                    }
                }
        EXPECT_GT(changed, 1000);
    }
}

TEST(Heal, TransparentPixelsEnterTheSolveWithTheAlphaWeightedMean)
{
    // Inside the painted area every pixel is transparent with a meaningless textured colour;
    // around it the layer is opaque and flat at 0.2. The transparent pixels start the solve from
    // the alpha-weighted mean (0.2), so the heal gives 0.2 there, not the texture.
    const int w = 90, h = 80;
    HealRig rig(kRGBA, TypeFloat, {w, h});
    const RectT<int> painted(25, 20, 65, 60);
    std::vector<float> colour(size_t(w) * h), alpha(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = painted.contains(x, y);
            colour[size_t(y) * w + x] = inside ? float((x * 7 + y * 3) % 10) / 10.f : 0.2f;
            alpha[size_t(y) * w + x] = inside ? 0.f : 1.f;
        }
    for (Channel id : {Red, Green, Blue}) setAll(*rig.doc.layer.channelReadWrite(id), colour, w, h);
    setAll(*rig.doc.layer.channelReadWrite(Alpha), alpha, w, h);
    rig.stroke.updateDataInfo();
    rig.collect(painted);
    NodeInfo task = node(0, 0, NodeInfo::Task, 3);
    task.task = HealTaskRun;
    rig.stroke.DoTask(task);
    ASSERT_EQ(rig.doc.commits, 1);
    for (int y = painted.top; y < painted.bottom; ++y)
        for (int x = painted.left; x < painted.right; ++x)
            ASSERT_NEAR(sampleAt(*rig.doc.layer.channelReadOnly(Green), x, y), 0.2, 1e-3) << x << ", " << y;
}

TEST(Heal, RefusedBeginOfACollectedHealSkipsTheSolve)
{
    HealRig rig(kRGBA, TypeUInt8, {80, 80});
    rig.collect(RectT<int>(20, 20, 60, 60));
    rig.doc.open = true;  // another transaction is open: the begin is refused
    const PixelPlane before = rig.doc.layer;
    const PixelPlane targetBefore = rig.stroke.targetPlane();
    NodeInfo task = node(0, 0, NodeInfo::Task, 4);
    task.task = HealTaskSwitchOff;
    rig.stroke.DoTask(task);
    EXPECT_FALSE(rig.stroke.healBegun());
    // Ends as a stopped heal (the mode stays on), commits nothing, changes no pixel.
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-10, -30}));
    EXPECT_EQ(rig.doc.commits, 0);
    for (int y = 0; y < 80; y += 3)
        for (int x = 0; x < 80; x += 3) {
            ASSERT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Red), x, y), sampleAt(*before.channelReadOnly(Red), x, y));
            if (targetBefore.width() > 0) {
                ASSERT_EQ(sampleAt(*rig.stroke.targetPlane().channelReadOnly(Red), x, y),
                          sampleAt(*targetBefore.channelReadOnly(Red), x, y));
            }
        }
}

TEST(Heal, StrokeHealRunsInsideTheStrokesTransaction)
{
    HealRig rig(kRGBA, TypeUInt8, {160, 120});
    rig.stroke.next.workspace = &rig.doc;
    rig.stroke.next.sourcePoint = {30, 30};
    rig.stroke.next.referencePoint = {100, 70};
    const PixelPlane before = rig.doc.layer;
    rig.run({node(100, 70, NodeInfo::Press), node(120, 75, NodeInfo::Move), node(120, 75, NodeInfo::Release)});
    // Begin, show, show the clone, heal begin, heal end, commit.
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-1, -4, -10, -20, -2}));
    ASSERT_EQ(rig.doc.commits, 1);
    const RectT<int> r = rig.stroke.healingRect;
    EXPECT_EQ(r, RectT<int>(rig.stroke.strokeBounds.left - 2, rig.stroke.strokeBounds.top - 2,
                            rig.stroke.strokeBounds.right + 2, rig.stroke.strokeBounds.bottom + 2));
    // Outside the stroke the layer is as it was; the healed pixels meet their surroundings.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (rig.track(x, y) == 0) {
                ASSERT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Green), x, y),
                          sampleAt(*before.channelReadOnly(Green), x, y));
            }
}

TEST(Heal, CancelledHealRollsTheStrokeBack)
{
    HealRig rig(kGray, TypeUInt8, {100, 100});
    ProgressData progress;
    rig.stroke.progress = &progress;
    rig.job.cancelOnHeal = &progress;
    rig.stroke.next.workspace = &rig.doc;
    rig.stroke.next.sourcePoint = {20, 20};
    rig.stroke.next.referencePoint = {60, 60};
    const PixelPlane before = rig.doc.layer;
    rig.run({node(60, 60, NodeInfo::Press), node(60, 60, NodeInfo::Release)});
    EXPECT_EQ(rig.job.codes, (std::vector<int>{-1, -4, -10, -30, -3}));
    EXPECT_EQ(rig.doc.commits, 0);
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 80; ++x)
            ASSERT_EQ(sampleAt(*rig.doc.layer.channelReadOnly(Gray), x, y), sampleAt(*before.channelReadOnly(Gray), x, y));
}

TEST(Heal, ChannelsSolvedAtOnceGiveTheBitsOfOneAfterTheOther)
{
    // Every sample type, with and without alpha (transparent holes: the alpha-weighted start),
    // one and three colour channels, painted areas across the tile borders, on 1, 2 and 9
    // threads, against the channels solved one after the other on one solver.
    struct Case {
        ChannelSet working;
        SizeT<int> size;
        RectT<int> painted;
    };
    const Case cases[] = {{kRGBA, {130, 100}, RectT<int>(40, 30, 100, 90)},
                          {ChannelSet{Red, Green, Blue}, {65, 63}, RectT<int>(3, 2, 63, 61)},
                          {kGray, {70, 129}, RectT<int>(10, 50, 60, 80)},
                          {kRGBA, {1, 1}, RectT<int>(0, 0, 1, 1)}};
    auto heal = [](const Case& c, int type, bool parallel, int threads) {
        const int before = workThreadCount();
        healPathOptions.change([parallel](HealPathOptions& o) { o.parallelSolves = parallel; });
        setWorkThreadCount(threads);
        const int w = c.size.width, h = c.size.height;
        HealRig rig(c.working, type, c.size);
        std::vector<float> colour(size_t(w) * h), alpha(size_t(w) * h);
        for (Channel id : {Red, Green, Blue, Gray}) {
            if (!rig.doc.layer.hasChannel(id)) continue;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    colour[size_t(y) * w + x] = float((x * (3 + int(id)) + y * 5 + x * y) % 97) / 96.f;
            setAll(*rig.doc.layer.channelReadWrite(id), colour, w, h);
        }
        if (rig.doc.layer.hasChannel(Alpha)) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) alpha[size_t(y) * w + x] = (x / 7 + y / 3) % 4 == 0 ? 0.f : 1.f;
            setAll(*rig.doc.layer.channelReadWrite(Alpha), alpha, w, h);
        }
        rig.stroke.updateDataInfo();
        rig.collect(c.painted);
        NodeInfo task = node(0, 0, NodeInfo::Task, 5);
        task.task = HealTaskRun;
        rig.stroke.DoTask(task);
        EXPECT_EQ(rig.doc.commits, 1);
        std::vector<double> out;
        for (Channel id : {Red, Green, Blue, Gray, Alpha})
            if (rig.doc.layer.hasChannel(id))
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) out.push_back(sampleAt(*rig.doc.layer.channelReadOnly(id), x, y));
        healPathOptions.set({});
        setWorkThreadCount(before);
        return out;
    };
    for (const Case& c : cases)
        for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
            SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << " type " << type);
            const std::vector<double> want = heal(c, type, false, 1);
            for (int threads : {1, 2, 9}) EXPECT_EQ(heal(c, type, true, threads), want) << threads << " threads";
        }
}

TEST(Heal, PlainArrayLevelsGiveTheBitsOfTheTiledOnes)
{
    // The solve on levels in plain arrays (production) against the tiled levels: every sample
    // type, with and without alpha (transparent holes), painted areas of odd shapes (an ellipse
    // with holes and a ragged edge) over sizes around the tile side.
    struct Case {
        ChannelSet working;
        SizeT<int> size;
    };
    const Case cases[] = {{kRGBA, {1, 1}},    {ChannelSet{Red, Green, Blue}, {63, 63}}, {kRGBA, {64, 64}},
                          {kRGBA, {65, 65}},  {ChannelSet{Red, Green, Blue}, {130, 100}}, {kGray, {200, 70}},
                          {kRGBA, {129, 66}}};
    auto heal = [](const Case& c, int type, bool plain) {
        healPathOptions.change([plain](HealPathOptions& o) { o.flatLevels = plain; });
        const int w = c.size.width, h = c.size.height;
        HealRig rig(c.working, type, c.size);
        std::vector<float> colour(size_t(w) * h), alpha(size_t(w) * h);
        for (Channel id : {Red, Green, Blue, Gray}) {
            if (!rig.doc.layer.hasChannel(id)) continue;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    colour[size_t(y) * w + x] = float((x * (5 + int(id)) + y * 3 + x * y / 3) % 89) / 88.f;
            setAll(*rig.doc.layer.channelReadWrite(id), colour, w, h);
        }
        if (rig.doc.layer.hasChannel(Alpha)) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) alpha[size_t(y) * w + x] = (x / 5 + y / 4) % 3 == 0 ? 0.f : 0.75f;
            setAll(*rig.doc.layer.channelReadWrite(Alpha), alpha, w, h);
        }
        rig.stroke.updateDataInfo();
        rig.collect(RectT<int>(0, 0, w, h));
        // An ellipse with holes and a ragged edge: 0 to heal.
        std::vector<uint8_t> mask(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double dx = (x - w / 2.0) / (w * 0.4 + 0.5), dy = (y - h / 2.0) / (h * 0.35 + 0.5);
                const bool inside = dx * dx + dy * dy <= 1.0 + 0.2 * ((x * 7 + y * 3) % 5 == 0);
                const bool hole = (x % 11 == 4 && y % 9 == 2) || (x + 2 * y) % 37 == 0;
                mask[size_t(y) * w + x] = inside && !hole ? 0 : 1;
            }
        setData(rig.stroke.collected.mask, RectT<int>(0, 0, w, h), mask.data(), unsigned(w));
        NodeInfo task = node(0, 0, NodeInfo::Task, 5);
        task.task = HealTaskRun;
        rig.stroke.DoTask(task);
        EXPECT_EQ(rig.doc.commits, 1);
        std::vector<double> out;
        for (Channel id : {Red, Green, Blue, Gray, Alpha})
            if (rig.doc.layer.hasChannel(id))
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) out.push_back(sampleAt(*rig.doc.layer.channelReadOnly(id), x, y));
        healPathOptions.set({});
        return out;
    };
    for (const Case& c : cases)
        for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
            SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << " type " << type);
            EXPECT_EQ(heal(c, type, true), heal(c, type, false));
        }
}

TEST(Heal, LoneSolvedPixelOfAOneByOneRectangleKeepsItsValue)
{
    HealRig rig(kGray, TypeFloat, {1, 1});
    const float v = 0.3f;
    rig.doc.layer.channelReadWrite(Gray)->fillRect(RectT<int>(0, 0, 1, 1), &v);
    rig.stroke.updateDataInfo();
    rig.collect(RectT<int>(0, 0, 1, 1));
    NodeInfo task = node(0, 0, NodeInfo::Task, 2);
    task.task = HealTaskRun;
    rig.stroke.DoTask(task);
    EXPECT_EQ(rig.doc.commits, 1);
    EXPECT_FLOAT_EQ(float(sampleAt(*rig.doc.layer.channelReadOnly(Gray), 0, 0)), v);
}

// A selection in columns: fully selected, half selected, not selected, fully selected again.
DataChannel bandedSelection(SizeT<int> size, int half, int none, int full, uint8_t halfValue)
{
    DataChannel selection(size, TypeUInt8);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            setSampleAt(selection, x, y, x < half ? 255 : x < none ? halfValue : x < full ? 0 : 255);
    return selection;
}

TEST(Heal, TheSelectionLimitsTheHealAsItLimitsTheClone)
{
    // A stroke heal across the bands: pixels the selection leaves out keep their values in every
    // channel, though the stroke and the solve rectangle cover them.
    for (int type : {TypeUInt8, TypeFloat}) {
        SCOPED_TRACE(type);
        HealRig rig(kRGBA, type, {160, 120});
        rig.doc.hasSelection = true;
        rig.doc.selection = bandedSelection(rig.doc.size, 104, 110, 150, 128);
        rig.stroke.next.workspace = &rig.doc;
        rig.stroke.next.sourcePoint = {30, 30};
        rig.stroke.next.referencePoint = {100, 70};
        const PixelPlane before = rig.doc.layer;
        rig.run({node(100, 70, NodeInfo::Press), node(120, 75, NodeInfo::Move), node(120, 75, NodeInfo::Release)});
        ASSERT_EQ(rig.doc.commits, 1);
        int covered = 0, changed = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                for (Channel id : {Red, Green, Blue, Alpha}) {
                    const double got = sampleAt(*rig.doc.layer.channelReadOnly(id), x, y);
                    const double was = sampleAt(*before.channelReadOnly(id), x, y);
                    if (x >= 110 && x < 150) {
                        covered += rig.track(x, y) != 0;
                        ASSERT_EQ(got, was) << x << ", " << y << " channel " << int(id);
                    } else if (x < 104) {
                        changed += got != was;
                    }
                }
        EXPECT_GT(covered, 4 * 200);
        EXPECT_GT(changed, 500);
    }

    // A collected heal, whose start does not depend on the selection: where the selection is
    // partial the result is the content before plus the heal's change times the selection; the
    // heal's change is the one of the same heal with those pixels fully selected.
    const SizeT<int> size{120, 90};
    const RectT<int> painted(30, 25, 95, 60);
    const auto heal = [&](uint8_t halfValue, PixelPlane& before) {
        HealRig rig(kRGBA, TypeFloat, size);
        rig.doc.hasSelection = true;
        rig.doc.selection = bandedSelection(size, 50, 70, 80, halfValue);
        rig.stroke.updateDataInfo();
        before = rig.doc.layer;
        rig.collect(painted);
        NodeInfo task = node(0, 0, NodeInfo::Task, 9);
        task.task = HealTaskRun;
        rig.stroke.DoTask(task);
        EXPECT_EQ(rig.doc.commits, 1);
        return rig.doc.layer;
    };
    PixelPlane before, same;
    const PixelPlane half = heal(128, before);
    const PixelPlane whole = heal(255, same);
    const double k = 128.0 / 255.0;
    int partly = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            for (Channel id : {Red, Green, Blue}) {
                const double was = sampleAt(*before.channelReadOnly(id), x, y);
                const double got = sampleAt(*half.channelReadOnly(id), x, y);
                const double full = sampleAt(*whole.channelReadOnly(id), x, y);
                if (x >= 70 && x < 80) {
                    ASSERT_EQ(got, was) << x << ", " << y;
                } else if (x >= 50 && x < 70) {
                    ASSERT_NEAR(got, was + (full - was) * k, 1e-6) << x << ", " << y;
                    partly += std::fabs(full - was) > 1e-3;
                } else {
                    ASSERT_EQ(got, full) << x << ", " << y;
                }
            }
    EXPECT_GT(partly, 100);
}

}  // namespace
}  // namespace Nemro::BrushTest
