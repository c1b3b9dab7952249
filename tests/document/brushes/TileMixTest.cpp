// The mix run tile by tile (BrushPathOptions::tileMajorMix) against the mix run operation by
// operation through DataProcessing, and every production path of the brushes together against
// every reference path: random strokes of sizes 1..40 (and a large one) crossing tile borders
// and the layer's edges, on layers of 1, 63, 64, 65 pixels and larger, 8-bit, 16-bit and float,
// with and without alpha (opaque, varied, partly transparent), with and without a selection,
// flat and varied source tiles, the colour brush in several blend modes and opacities, the
// eraser and the mask brush's interpolation: the same track and target bits.
#include <gtest/gtest.h>

#include <QColor>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "FakeBrushDocument.h"
#include "datastorage/blend/BlendOperations.h"
#include "datastorage/engine/BaseDataProcessing.h"
#include "datastorage/engine/PixelOperations.h"
#include "document/brushes/ColorBrushStroke.h"
#include "document/brushes/PathOptions.h"
#include "document/brushes/TileMix.h"

namespace Nemro::BrushTest {
namespace TileMixTestLocal {

using namespace Nemro::Document::Tool;

// What a stroke paints with.
enum Family { ColorNormal, ColorMultiply, ColorDissolve, ColorNormalHalf, Eraser, Pencil, Spray, MaskInterpolation, MaskBlend };
enum AlphaKind { NoAlpha, OpaqueAlpha, VariedAlpha, PartlyClear };

struct Case {
    Family family;
    AlphaKind alpha;
    bool selection;
    int type;
    SizeT<int> size;
    uint32_t seed;
    // The spots' own options: noise, the fades, the fill, the combining (2 accumulation, 1
    // maximum).
    int noise = 0, fade = 0, combining = 2;
    float fill = 1.0f;
};

// The raw bytes of a channel, row by row.
std::vector<unsigned char> bytesOf(const DataChannel& c)
{
    std::vector<unsigned char> out(size_t(c.width()) * size_t(c.height()) * size_t(c.elementSize()));
    if (!out.empty()) getData(c, c.bounds(), out.data(), unsigned(c.width() * c.elementSize()));
    return out;
}

void fillValue(DataChannel& c, const RectT<int>& r, int type, double v)
{
    unsigned char b[4] = {};
    if (type == TypeUInt8) b[0] = uint8_t(v * 255 + 0.5);
    else if (type == TypeUInt16) {
        const uint16_t s = uint16_t(v * 65535 + 0.5);
        std::memcpy(b, &s, 2);
    } else {
        const float f = float(v);
        std::memcpy(b, &f, 4);
    }
    c.fillRect(r & c.bounds(), b);
}

NodeInfo at(float x, float y, int kind)
{
    NodeInfo n;
    n.x = x, n.y = y, n.kind = kind, n.stroke = 1;
    n.tablet.pressure = 1.0f;
    return n;
}

// One stroke with the given options: the mask track's bytes, then every target channel's.
std::vector<unsigned char> paint(const Case& c, const BrushPathOptions& options)
{
    brushPathOptions.set(options);
    // The spray draws some of its drops from the C library's generator.
    std::srand(c.seed);
    FakeBrushDocument doc;
    const bool alpha = c.alpha != NoAlpha;
    const ChannelSet working = alpha ? ChannelSet{Red, Green, Blue, Alpha} : ChannelSet{Red, Green, Blue};
    doc.working = working;
    doc.size = c.size;
    doc.layer = patternPlane(working, c.type, c.size);
    // Flat tiles in the source: the top-left quarter of the colours one value.
    for (Channel id : {Red, Green, Blue})
        fillValue(*doc.layer.channelReadWrite(id), RectT<int>(0, 0, c.size.width / 2, c.size.height / 2), c.type, 0.25);
    if (alpha) {
        DataChannel& a = *doc.layer.channelReadWrite(Alpha);
        if (c.alpha == OpaqueAlpha) fillValue(a, a.bounds(), c.type, 1.0);
        if (c.alpha == PartlyClear) fillValue(a, RectT<int>(c.size.width / 3, 0, c.size.width, c.size.height / 2), c.type, 0.0);
    }
    if (c.selection) {
        doc.hasSelection = true;
        doc.selection = DataChannel(c.size, TypeUInt8);
        for (int y = 0; y < c.size.height; ++y)
            for (int x = 0; x < c.size.width; ++x)
                if ((x / 16 + y / 16) % 3 != 0) setSampleAt(doc.selection, x, y, (x * 5 + y * 3) % 3 == 0 ? 255 : (x + y) % 256);
    }

    const bool colour = c.family <= Spray;
    const ColorDrawMode mode = c.family == Eraser ? ColorEraser : c.family == Pencil ? ColorPencil
                               : c.family == Spray                                 ? ColorSpray
                                                                                   : ColorBrushMode;
    ColorBrushStroke colourStroke(mode);
    MaskBrushStroke maskStroke;
    MaskBrushStroke& s = colour ? static_cast<MaskBrushStroke&>(colourStroke) : maskStroke;
    if (colour) colourStroke.setColor(ColorExchange(QColor(30, 200, 60)));
    if (c.family == MaskInterpolation) s.mixKind = 1;
    if (c.family == MaskBlend) s.mixKind = 2;
    s.mask.blendMode = c.family == ColorMultiply ? 11 : c.family == ColorDissolve ? 3 : 2;
    s.mask.opacity = c.family == ColorNormalHalf || c.family == ColorMultiply ? 0.6f : 1.0f;
    s.mask.noise = c.noise;
    s.mask.opacityFade = c.fade;
    s.mask.fillFade = c.fade ? c.fade + 7 : 0;
    s.mask.fill = c.fill;
    s.combiningMode = c.combining;
    s.setDocument(&doc);
    s.setEditPermitted(true);

    std::mt19937 rng(c.seed);
    s.brush.diameter = c.seed % 7 == 0 ? 90 : 1 + int(rng() % 40);
    s.brush.hardness = int(rng() % 101);
    s.updateDataInfo();
    const float d = float(s.brush.diameter);
    std::uniform_real_distribution<float> ux(-d, float(c.size.width) + d), uy(-d, float(c.size.height) + d);
    // Near the tile borders at 64 and 128 half the time.
    auto pick = [&](std::uniform_real_distribution<float>& u, int extent) {
        if (rng() % 2 || extent < 64) return u(rng);
        const float border = extent >= 128 && rng() % 2 ? 128.0f : 64.0f;
        return border + float(int(rng() % 9) - 4) + float(rng() % 8) / 8.0f;
    };
    const NodeInfo press = at(pick(ux, c.size.width), pick(uy, c.size.height), NodeInfo::Press);
    s.TransactionParams(press);
    s.DrawParams(press);
    EXPECT_TRUE(s.TransactionBegin(66, &press));
    NodeInfo previous = press;
    s.step1_makeMaskTrack(press);
    s.step2_makeMaskApply();
    for (int i = 0; i < 30; ++i) {
        const NodeInfo next = i % 5 == 4 ? at(previous.x + 0.5f, previous.y - 0.25f, NodeInfo::Repeat)
                                         : at(pick(ux, c.size.width), pick(uy, c.size.height), NodeInfo::Move);
        if (next.kind == NodeInfo::Repeat) s.step1_makeMaskTrack(next);
        else s.step1_makeMaskTrack(previous, next, i % 3 != 0);
        // Mostly one mix a spot, as the pointer events come; sometimes several spots together.
        if (i % 4 != 1) s.step2_makeMaskApply();
        previous = next;
    }
    s.step2_makeMaskApply();

    std::vector<unsigned char> out = bytesOf(s.maskTrack);
    for (auto it = working.begin(); it != working.end(); ++it) {
        const std::vector<unsigned char> b = bytesOf(*s.targetPlane().channelReadOnly(Channel(it.id())));
        out.insert(out.end(), b.begin(), b.end());
    }
    s.TransactionRollback(nullptr);
    brushPathOptions.set({});
    return out;
}

BrushPathOptions referencePaths()
{
    BrushPathOptions o;
    o.vectorSoftSpots = false;
    o.variedTrackWrites = false;
    o.tileMajorMix = false;
    o.strokeOperations = false;
    return o;
}

BrushPathOptions stepByStepMix()
{
    BrushPathOptions o;
    o.tileMajorMix = false;
    o.strokeOperations = false;
    return o;
}

TEST(TileMix, StrokesGiveTheBitsOfTheStepByStepMix)
{
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {130, 129}, {65, 1}, {200, 140}};
    const Family families[] = {ColorNormal, ColorMultiply, ColorDissolve, ColorNormalHalf, Eraser, MaskInterpolation, MaskBlend};
    const AlphaKind alphas[] = {NoAlpha, OpaqueAlpha, VariedAlpha, PartlyClear};
    uint32_t seed = 1;
    size_t painted = 0;
    for (Family f : families)
        for (AlphaKind a : alphas)
            for (bool selection : {false, true})
                for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
                    const SizeT<int> size = sizes[seed % std::size(sizes)];
                    const Case c{f, a, selection, type, size, seed++};
                    SCOPED_TRACE(testing::Message() << "family " << f << " alpha " << a << " selection " << selection
                                                    << " type " << type << " size " << size.width << "x" << size.height
                                                    << " seed " << c.seed);
                    const std::vector<unsigned char> want = paint(c, stepByStepMix());
                    const std::vector<unsigned char> got = paint(c, BrushPathOptions{});
                    ASSERT_EQ(got.size(), want.size());
                    EXPECT_TRUE(got == want);
                    // The old paths all at once, on a few of them.
                    if (seed % 5 == 0) {
                        EXPECT_TRUE(paint(c, referencePaths()) == got);
                    }
                    // The stroke painted something (the track is the first part).
                    const size_t track = size_t(size.width) * size_t(size.height) * 2;
                    bool any = false;
                    for (size_t i = 0; i < track && !any; ++i) any = want[i] != 0;
                    painted += any;
                }
    EXPECT_GT(painted, 100u);
}

// The driver itself: random flat and varied channels of every sample type in a chain of
// operations, one reading what an earlier one wrote, over rectangles crossing tile borders.
// Lone spots laid straight into the track's tiles against the window read out and written
// back: every tip kind, with and without noise (which keeps the window), fades, a fill below
// full strength and the maximum combining.
TEST(TileMix, DirectSpotsGiveTheBitsOfTheTrackWindow)
{
    const SizeT<int> sizes[] = {{1, 1}, {63, 63}, {64, 64}, {65, 65}, {130, 129}, {1, 65}, {200, 140}};
    BrushPathOptions windowed;
    windowed.directTrackSpots = false;
    uint32_t seed = 1000;
    for (Family f : {ColorNormal, Pencil, Spray, MaskBlend})
        for (int variant = 0; variant < 5; ++variant)
            for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
                Case c{f, variant % 2 ? VariedAlpha : NoAlpha, variant == 3, type, sizes[seed % std::size(sizes)], seed++};
                if (variant == 1) c.noise = 30;
                if (variant == 2) c.fade = 12, c.fill = 0.7f;
                if (variant == 4) c.combining = 1;
                SCOPED_TRACE(testing::Message() << "family " << f << " variant " << variant << " type " << type << " size "
                                                << c.size.width << "x" << c.size.height << " seed " << c.seed);
                const std::vector<unsigned char> want = paint(c, windowed);
                EXPECT_TRUE(paint(c, BrushPathOptions{}) == want);
                if (variant == 0) {
                    EXPECT_TRUE(paint(c, referencePaths()) == want);
                }
            }
}

TEST(TileMix, ChainOfOperationsEqualsTheirRunsOneByOne)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        const SizeT<int> size(1 + int(rng() % 200), 1 + int(rng() % 150));
        const int type = round % 3 == 0 ? TypeUInt8 : round % 3 == 1 ? TypeUInt16 : TypeFloat;
        SCOPED_TRACE(testing::Message() << "round " << round << " " << size.width << "x" << size.height << " type " << type);
        auto channel = [&](int t, uint32_t salt) {
            DataChannel c(size, t);
            for (int ty = 0; ty < c.tilesDown(); ++ty)
                for (int tx = 0; tx < c.tilesAcross(); ++tx) {
                    const RectT<int> tile(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64);
                    const uint32_t kind = (rng() + salt) % 4;
                    if (kind == 0) continue;  // zero
                    if (kind == 1) {
                        fillValue(c, tile, t, kind == 1 ? 1.0 : 0.5);
                        continue;
                    }
                    const RectT<int> r = tile & c.bounds();
                    for (int y = r.top; y < r.bottom; ++y)
                        for (int x = r.left; x < r.right; ++x)
                            setSampleAt(c, x, y, t == TypeFloat ? double(rng() % 1000) / 999.0 : t == TypeUInt8 ? rng() % 256 : rng() % 65536);
                }
            return c;
        };
        const DataChannel mask = channel(TypeUInt16, 1), sel = channel(TypeUInt8, 2);
        const DataChannel s = channel(type, 3), a = channel(type, 4), d = channel(type, 5);
        // Two runs over overlapping rectangles; the tile-by-tile ones keep the arguments' tiles
        // open from the first to the second.
        RectT<int> rects[2];
        for (RectT<int>& r : rects) r = RectT<int>(int(rng() % 80) - 10, int(rng() % 80) - 10, int(rng() % 220), int(rng() % 170));
        std::vector<unsigned char> results[2];
        for (int way = 0; way < 2; ++way) {
            DataChannel combined(size, TypeUInt16), target = s, alpha = a;
            TileMix mix;
            const PointT<int> zero(0, 0);
            for (const RectT<int>& rect : rects) {
                mix.add(GetDataProcessing_mul(TypeUInt16, mask.type(), sel.type()), &combined, {{&mask, zero}, {&sel, zero}});
                DataProcessingPtr blend = blendFactory(BlendFamily::Normal)(type, type, type, type, TypeUInt16);
                blend->setOpacity(round % 4 == 0 ? 0.5f : 1.0f);
                mix.add(blend, &target, {{&s, zero}, {&a, zero}, {&d, zero}, {&combined, zero}});
                DataProcessingPtr unite = GetDataProcessing_alpha_blend(type, type, TypeUInt16);
                unite->setOpacity(1.0f);
                mix.add(unite, &alpha, {{&a, zero}, {&combined, zero}});
                for (const DataChannel* k : {&s, &a, &d}) mix.keep(k);
                ASSERT_TRUE(mix.supports(size));
                if (way == 0) mix.runEach(rect);
                else mix.run(rect);
                mix.clear();
            }
            mix.releaseKept();
            for (const DataChannel* c : {&combined, &target, &alpha}) {
                const std::vector<unsigned char> b = bytesOf(*c);
                results[way].insert(results[way].end(), b.begin(), b.end());
            }
        }
        EXPECT_TRUE(results[0] == results[1]);
    }
}

// Strokes one after the other on one brush, the layer, the opacity and the blend mode changed
// between them: each stroke mixes from its own source with its own operations, none with tiles
// or operations kept by the one before.
TEST(TileMix, EachStrokeMixesFromItsOwnSource)
{
    for (int type : {TypeUInt8, TypeUInt16, TypeFloat}) {
        std::vector<unsigned char> results[2];
        for (int way = 0; way < 2; ++way) {
            brushPathOptions.set(way == 0 ? stepByStepMix() : BrushPathOptions{});
            FakeBrushDocument doc;
            const ChannelSet working{Red, Green, Blue, Alpha};
            doc.working = working;
            doc.size = {130, 70};
            doc.layer = patternPlane(working, type, doc.size);
            ColorBrushStroke s(ColorBrushMode);
            s.setDocument(&doc);
            s.setEditPermitted(true);
            s.brush.diameter = 17;
            s.brush.hardness = 50;
            s.setColor(ColorExchange(QColor(30, 200, 60)));
            s.updateDataInfo();
            for (int k = 0; k < 3; ++k) {
                const NodeInfo nodes[] = {at(20, 30, NodeInfo::Press), at(70, 34, NodeInfo::Move), at(110, 40, NodeInfo::Move),
                                          at(111, 40, NodeInfo::Release)};
                for (const NodeInfo& n : nodes) {
                    if (n.kind == NodeInfo::Press) s.TransactionParams(n);
                    s.queueNode(n);
                    if (s.prepareJobData()) s.evalJob();
                }
                // The document changes under the brush between strokes.
                for (Channel id : {Red, Green, Blue, Alpha})
                    fillValue(*doc.layer.channelReadWrite(id), RectT<int>(0, 20 + 10 * k, 130, 50), type, 0.1 * (k + 1));
                s.setColor(ColorExchange(QColor(200 - 60 * k, 30, 90)));
                s.mask.opacity = 1.0f - 0.3f * float(k + 1);
                s.mask.blendMode = k == 1 ? 11 : 2;
                s.updateDataInfo();
            }
            EXPECT_EQ(doc.commits, 3);
            for (Channel id : {Red, Green, Blue, Alpha}) {
                const std::vector<unsigned char> b = bytesOf(*doc.layer.channelReadOnly(id));
                results[way].insert(results[way].end(), b.begin(), b.end());
            }
            brushPathOptions.set({});
        }
        EXPECT_TRUE(results[0] == results[1]) << "type " << type;
    }
}

// Many channels of a document (spot colours): more argument tiles open in one tile than a
// small table would hold.
TEST(TileMix, ManyArgumentsInOneTile)
{
    const SizeT<int> size(150, 90);
    std::vector<DataChannel> in, out[2];
    for (int i = 0; i < 24; ++i) {
        DataChannel c(size, TypeUInt16);
        for (int y = 0; y < size.height; y += 3)
            for (int x = (i * 7) % 5; x < size.width; x += 5) setSampleAt(c, x, y, double((x * 131 + y * 17 + i * 1009) % 65536));
        in.push_back(c);
    }
    for (int way = 0; way < 2; ++way) {
        for (int i = 0; i < 12; ++i) out[way].emplace_back(size, TypeUInt16);
        TileMix mix;
        const PointT<int> zero(0, 0);
        for (int i = 0; i < 12; ++i)
            mix.add(GetDataProcessing_mul(TypeUInt16, TypeUInt16, TypeUInt16), &out[way][size_t(i)],
                    {{&in[size_t(2 * i)], zero}, {&in[size_t(2 * i + 1)], zero}});
        ASSERT_TRUE(mix.supports(size));
        if (way == 0) mix.runEach(RectT<int>(3, 5, 140, 88));
        else mix.run(RectT<int>(3, 5, 140, 88));
    }
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(bytesOf(out[0][size_t(i)]) == bytesOf(out[1][size_t(i)])) << i;
}

TEST(TileMix, RefusesWhatItCannotRunTileByTile)
{
    const SizeT<int> size(100, 70);
    DataChannel a(size, TypeUInt16), b(size, TypeUInt8), other(SizeT<int>(99, 70), TypeUInt8);
    const PointT<int> zero(0, 0);
    {
        TileMix mix;
        mix.add(GetDataProcessing_mul(TypeUInt16, TypeUInt16, TypeUInt8), &a, {{&a, zero}, {&b, zero}});
        EXPECT_FALSE(mix.supports(size));  // reads its own result
    }
    {
        TileMix mix;
        DataChannel r(size, TypeUInt16);
        mix.add(GetDataProcessing_mul(TypeUInt16, TypeUInt16, TypeUInt8), &r, {{&a, zero}, {&b, PointT<int>(64, 0)}});
        EXPECT_FALSE(mix.supports(size));  // an argument at an offset
    }
    {
        TileMix mix;
        DataChannel r(size, TypeUInt16);
        mix.add(GetDataProcessing_mul(TypeUInt16, TypeUInt16, TypeUInt8), &r, {{&a, zero}, {&other, zero}});
        EXPECT_FALSE(mix.supports(size));  // another size
    }
}

}  // namespace TileMixTestLocal
}  // namespace Nemro::BrushTest
