// The AVX2 rows of soft spots against the plain loop (BrushPathOptions::vectorSoftSpots off), and
// the track window written back tile by tile against setData (variedTrackWrites off): the rows
// alone on extreme and random samples at every width up to a few vectors, and whole strokes of
// soft tips (sizes, hardness, shapes, fractional positions, spots piling up to full coverage) on
// layers of 1, 63, 64, 65 pixels and larger, clipped at the layer's edges: the same track bits,
// the same flat track tiles and the same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "FakeBrushDocument.h"
#include "document/brushes/MaskBrushStroke.h"
#include "document/brushes/PathOptions.h"
#include "document/brushes/SpotRows.h"

namespace Nemro::BrushTest {
namespace SpotRowsTestLocal {

using namespace Nemro::Document::Tool;

// The soft rows as the plain loop computes them.
void plainRows(uint16_t* track, ptrdiff_t rowStride, const uint16_t* tip, ptrdiff_t tipStride, int width, int height,
               ptrdiff_t sx, ptrdiff_t dr, const SpotRows::SoftWeights& a)
{
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < width; ++i) {
            uint16_t* row = track + y * rowStride;
            const uint16_t* m = tip + y * tipStride + i;
            const uint32_t t = row[i];
            // Full coverage stays full under the union below, so skipping it saves work without
            // changing a bit.
            if (t == 65535) continue;
            // Weighted mean of four neighbouring tip samples, with weights in ten-thousandths and
            // 5000 added to round. Four weights of 2500 on 100, 200, 300 and 400 give 250. Weights
            // adding up to at most 10000 keep the sum well inside 32 bits.
            const uint32_t v =
                (uint32_t(m[0]) * a.a00 + uint32_t(m[sx]) * a.a01 + uint32_t(m[dr]) * a.a10 + uint32_t(m[dr + sx]) * a.a11 +
                 5000u) / 10000u;
            // Union of spot and track, so coverage grows and never passes 65535: two halves of
            // 32768 give 65536 - 16384 = 49152. The product fits in 32 unsigned bits even for two
            // full values, and the division truncates, which the vector rows must copy.
            row[i] = uint16_t(v + t - (v * t) / 65535u);
        }
}

TEST(SoftSpotRows, SameBitsAsThePlainLoop)
{
    if (!SpotRows::softRowsAVX2()) GTEST_SKIP() << "no AVX2";
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 rng(20261228);
    // Kind 2 stays within two levels of full, where a rounding slip or a wrong test for full
    // coverage would show.
    auto sample = [&rng](int kind) -> uint16_t {
        switch (kind) {
        case 0: return 65535;
        case 1: return 0;
        case 2: return uint16_t(65535 - rng() % 3);
        default: return uint16_t(rng());
        }
    };
    // Single neighbours, an even mix, weights of 1 beside large ones, and zeros, which must leave
    // the track as it was.
    const SpotRows::SoftWeights weights[] = {{10000, 0, 0, 0}, {0, 0, 0, 10000}, {2500, 2500, 2500, 2500},
                                             {9999, 0, 0, 1},  {4999, 4999, 1, 1}, {0, 0, 0, 0}};
    // The widest row reads 42 tip samples with its neighbours on both sides, which fits the stride
    // of 48. The tip gets two extra rows for the same reason.
    const int stride = 48, rows = 5;
    for (int width = 1; width <= 40; ++width)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                for (int round = 0; round < 12; ++round) {
                    SCOPED_TRACE(testing::Message() << "width " << width << " sx " << sx << " sy " << sy << " round " << round);
                    std::vector<uint16_t> tip(size_t(stride) * (rows + 2)), a(size_t(stride) * rows);
                    const int kind = round % 4;
                    // Rounds of kind 1 and 2 use a tip that is full everywhere, the others a
                    // random one.
                    for (uint16_t& v : tip) v = sample(kind == 1 ? 0 : kind == 2 ? 0 : 3);
                    // The first four rounds keep one kind for the whole track; later ones mix the
                    // kinds sample by sample, so full and partial lanes meet in one vector.
                    for (uint16_t& v : a) v = sample(round < 4 ? kind : int(rng() % 4));
                    SpotRows::SoftWeights w = weights[size_t(round) % std::size(weights)];
                    // The first six rounds walk through the fixed weights, the rest use random
                    // fractions.
                    if (round >= 6) {
                        const uint32_t ax = rng() % 10001, ay = rng() % 10001;
                        // Bilinear weights from two offsets in ten-thousandths: ax 2500 and ay
                        // 5000 give 3750, 1250, 3750 and 1250. Truncation can make the sum
                        // slightly less than 10000, never more.
                        w = {(10000 - ay) * (10000 - ax) / 10000, (10000 - ay) * ax / 10000, (10000 - ax) * ay / 10000,
                             ay * ax / 10000};
                    }
                    std::vector<uint16_t> b = a;
                    // One row and one column in, so that steps of -1 in either direction stay
                    // inside the tip.
                    const uint16_t* m = tip.data() + stride + 1;
                    SpotRows::softRowsCombine(a.data(), stride, m, stride, width, rows, sx, ptrdiff_t(sy) * stride, w);
                    plainRows(b.data(), stride, m, stride, width, rows, sx, ptrdiff_t(sy) * stride, w);
                    // Whole buffers are compared, so a vector write beyond the row's width fails
                    // as well.
                    ASSERT_EQ(a, b);
                }
}

struct StrokeCase {
    int diameter, hardness;
    float aspect;
    int angle;
    SizeT<int> size;
};

// One stroke: a press, moves and repeats over the layer (some spots off its edges), with the
// vector rows on or off; the mask track's samples and the target's.
std::vector<double> stroke(const StrokeCase& c, bool vector, bool trackWrites, int type)
{
    // The options are shared by the whole program, so they are set before the stroke starts and
    // put back to their defaults at the end.
    brushPathOptions.change([&](BrushPathOptions& o) {
        o.vectorSoftSpots = vector;
        o.variedTrackWrites = trackWrites;
    });
    FakeBrushDocument doc;
    const ChannelSet working{Red, Green, Blue, Alpha};
    doc.working = working;
    doc.size = c.size;
    doc.layer = patternPlane(working, type, c.size);
    MaskBrushStroke s;
    s.setDocument(&doc);
    s.setEditPermitted(true);
    s.mixKind = 2;
    s.brush.diameter = c.diameter;
    s.brush.hardness = c.hardness;
    s.brush.aspect = c.aspect;
    s.brush.angle = c.angle;
    s.updateDataInfo();
    // The seed depends on the case and not on the options, so runs with different paths draw the
    // same stroke and can be compared sample by sample.
    std::mt19937 rng(uint32_t(c.diameter * 131 + c.hardness + c.size.width));
    // Positions reach one diameter beyond the layer, which gives spots clipped at an edge and some
    // that miss it.
    std::uniform_real_distribution<float> ux(-float(c.diameter), float(c.size.width + c.diameter));
    std::uniform_real_distribution<float> uy(-float(c.diameter), float(c.size.height + c.diameter));
    auto at = [](float x, float y, int kind) {
        NodeInfo n;
        n.x = x, n.y = y, n.kind = kind, n.stroke = 1;
        n.tablet.pressure = 1.0f;
        return n;
    };
    const NodeInfo press = at(ux(rng), uy(rng), NodeInfo::Press);
    s.TransactionParams(press);
    s.DrawParams(press);
    EXPECT_TRUE(s.TransactionBegin(66, &press));
    NodeInfo previous = press;
    s.step1_makeMaskTrack(press);
    for (int i = 0; i < 24; ++i) {
        // Repeats on one place pile up to full coverage; segments lay many spots in one window.
        const NodeInfo next = i % 3 == 2 ? at(previous.x + 0.25f, previous.y + 0.5f, NodeInfo::Repeat)
                                         : at(ux(rng), uy(rng), NodeInfo::Move);
        if (next.kind == NodeInfo::Repeat) {
            // Six soft spots on one place: a sample covered by half each time ends above 98
            // percent.
            for (int k = 0; k < 6; ++k) s.step1_makeMaskTrack(next);
        } else {
            s.step1_makeMaskTrack(previous, next, i % 2 == 0);
        }
        // Applying the mask in between makes later spots land on a track that has already been
        // mixed once.
        if (i % 4 == 3) s.step2_makeMaskApply();
        previous = next;
    }
    s.step2_makeMaskApply();
    // The caller relies on this order: one flag per track tile, then the track samples row by row,
    // then the four target channels.
    std::vector<double> out;
    for (int n = 0; n < s.maskTrack.tileCount(); ++n) out.push_back(s.maskTrack.isTileMonotone(n) ? 1.0 : 0.0);
    for (int y = 0; y < c.size.height; ++y)
        for (int x = 0; x < c.size.width; ++x) out.push_back(sampleAt(s.maskTrack, x, y));
    for (Channel id : {Red, Green, Blue, Alpha})
        for (int y = 0; y < c.size.height; ++y)
            for (int x = 0; x < c.size.width; ++x) out.push_back(sampleAt(*s.targetPlane().channelReadOnly(id), x, y));
    brushPathOptions.set({});
    return out;
}

TEST(SoftSpotRows, StrokesGiveTheBitsOfThePlainLoop)
{
    const bool avx2 = SpotRows::softRowsAVX2();
    // Sizes around the 64-pixel tile border and down to a single pixel, with tips from 2 to 200
    // pixels, two of them flattened and turned.
    const StrokeCase cases[] = {{20, 50, 1.0f, 0, {300, 200}},  {20, 0, 1.0f, 0, {65, 65}},  {3, 50, 1.0f, 0, {64, 64}},
                                {9, 100, 1.0f, 0, {63, 63}},    {33, 20, 0.5f, 30, {130, 129}}, {200, 50, 1.0f, 0, {260, 250}}, {200, 100, 1.0f, 0, {300, 300}},
                                {2, 0, 1.0f, 0, {1, 1}},        {20, 70, 0.3f, 75, {1, 1}},  {12, 40, 1.0f, 0, {65, 1}}};
    for (const StrokeCase& c : cases)
        for (int type : {TypeUInt8, TypeUInt16, TypeFloat})
            for (int paths : {1, 2, 3}) {
            // Without AVX2 the track writes are still tested by themselves.
            if (!avx2 && (paths & 1)) continue;
            SCOPED_TRACE(testing::Message() << "diameter " << c.diameter << " hardness " << c.hardness << " on "
                                            << c.size.width << "x" << c.size.height << " type " << type << " paths " << paths);
            const std::vector<double> want = stroke(c, false, false, type);
            const std::vector<double> got = stroke(c, paths & 1, paths & 2, type);
            ASSERT_EQ(got.size(), want.size());
            // Tiles rounded up: 300 by 200 needs 5 * 4 = 20 flags before the first track sample.
            const size_t tiles = size_t((c.size.width + 63) / 64) * size_t((c.size.height + 63) / 64);
            const size_t pixels = size_t(c.size.width) * size_t(c.size.height);
            size_t covered = 0, full = 0;
            for (size_t i = tiles; i < tiles + pixels; ++i) covered += want[i] > 0, full += want[i] == 65535;
            // Two equal but empty strokes would pass the comparison, so larger layers must show
            // real coverage. On tiny ones the random spots may miss.
            if (pixels > 1000) {
                EXPECT_GT(covered, pixels / 20);
                EXPECT_GT(full, 0u);
            }
            if (c.diameter >= 200) {
                // Some track tile was covered in full: flat at 65535.
                size_t flatFull = 0;
                const int across = (c.size.width + 63) / 64;
                for (size_t n = 0; n < tiles; ++n) {
                    // Index of the tile's first sample: on a layer 260 wide, 5 tiles across, tile
                    // 6 starts at row 64 and column 64, which is 64 * 260 + 64 = 16704 after the
                    // flags. For a flat tile this one sample speaks for the rest.
                    const size_t first = tiles + size_t(n / across) * 64 * c.size.width + (n % across) * 64;
                    flatFull += want[n] == 1.0 && want[first] == 65535;
                }
                EXPECT_GT(flatFull, 0u);
            }
            size_t differing = 0;
            // Compares the bits of the doubles, stricter than ==, and counts the differences so
            // that a bad stroke gives one failure instead of thousands.
            for (size_t i = 0; i < got.size(); ++i) differing += std::memcmp(&got[i], &want[i], sizeof(double)) != 0;
            EXPECT_EQ(differing, 0u);
        }
}

}  // namespace SpotRowsTestLocal
}  // namespace Nemro::BrushTest
