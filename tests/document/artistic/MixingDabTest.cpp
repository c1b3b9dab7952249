// The mixing brushes' dabs: the paint compositing against a straight-alpha Porter-Duff
// reference, the sub-pixel mask placement, the spray's drops, the eraser and the chalk, the dab
// placement along a stroke, and repeatability of a fixed path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ArtisticFixture.h"
#include "document/artistic/MixingDabs.h"

namespace Nemro::ArtisticTest {
namespace {

const int kPos[4] = {0, 1, 2, 3};

TEST(MixingPaint, MatchesStraightAlphaSourceOverForEveryAlphaPair)
{
    // "Over" of straight colours: ao = as + ab (1 - as); co = (cs as + cb ab (1 - as)) / ao.
    const uint8_t paints[][3] = {{0, 0, 0}, {255, 255, 255}, {200, 17, 96}, {3, 128, 254}};
    const uint8_t bases[][3] = {{255, 255, 255}, {0, 0, 0}, {31, 220, 140}};
    int worstAlpha = 0;
    for (const auto& P : paints) {
        const uint8_t paint[4] = {P[0], P[1], P[2], 255};
        for (const auto& B : bases) {
            for (int A = 0; A <= 255; ++A) {
                for (int alpha = 1; alpha <= 255; ++alpha) {
                    uint8_t px[4] = {B[0], B[1], B[2], uint8_t(A)};
                    MixingDetail::paintPixel(px, paint, alpha, kPos);
                    const double as = alpha / 255.0, ab = A / 255.0;
                    const double ao = as + ab * (1 - as);
                    worstAlpha = std::max(worstAlpha, int(std::fabs(px[3] - ao * 255) + 0.999));
                    EXPECT_GE(px[3], alpha);
                    for (int k = 0; k < 3; ++k) {
                        const double co = (P[k] * as + B[k] * ab * (1 - as)) / ao;
                        // Over opaque paint the integer alpha is exact, and so is the mix but
                        // for the truncations.
                        if (A == 255) ASSERT_LT(std::fabs(px[k] - co), 1.0 + 1.0 / 255 + 1e-9);
                        // Against the same mix over the stored alpha, the truncations only ever
                        // lose, and less than 1 + 1 / alpha.
                        const double over = (P[k] * alpha + B[k] * A * (255.0 - alpha) / 255.0) / px[3];
                        ASSERT_GE(over - px[k], -1e-9) << "A " << A << " alpha " << alpha << " k " << k;
                        ASSERT_LT(over - px[k], 1.0 + 1.0 / px[3]) << "A " << A << " alpha " << alpha << " k " << k;
                    }
                    if (A == 0 || alpha == 255) {
                        // Nothing under the paint, or opaque paint: the paint's own colour.
                        ASSERT_EQ(px[0], P[0]);
                        ASSERT_EQ(px[1], P[1]);
                        ASSERT_EQ(px[2], P[2]);
                    }
                }
            }
        }
    }
    EXPECT_LE(worstAlpha, 1);
}

TEST(MixingMask, PlacementWeightsSumToOneAndFollowTheSubPixelPosition)
{
    std::vector<uint8_t> mask(54 * 54, 0);
    for (const int side : {53, 54}) {
        for (float f = -1.5f; f <= 30.0f; f += 0.125f) {
            MixingDetail::PlacedMask m;
            m.place(mask.data(), side, f, f + 0.3f);
            const int sum = m.w00 + m.w10 + m.w01 + m.w11;
            EXPECT_GE(sum, 9997) << side << " " << f;
            EXPECT_LE(sum, 10000) << side << " " << f;
        }
    }
    // A node exactly on a pixel centre of an odd mask reads the mask unweighted; half a pixel
    // off, two neighbours share equally.
    std::vector<uint8_t> ramp(5 * 5);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) ramp[size_t(j) * 5 + size_t(i)] = uint8_t(i * 50 + j);
    MixingDetail::PlacedMask m;
    m.place(ramp.data(), 5, 3.5f, 3.5f);
    EXPECT_EQ(m.w00, 10000);
    // Node (3.5, 3.5) in the rectangle: mask pixel (i, j) = (c - 1, r - 1); column 0 lies outside.
    EXPECT_EQ(m.value(0, 3), 0);
    for (int c = 1; c < 5; ++c) EXPECT_EQ(m.value(c, 3), (c - 1) * 50 + 2) << c;
    m.place(ramp.data(), 5, 4.0f, 3.5f);
    EXPECT_EQ(m.w00, 5000);
    EXPECT_EQ(m.w10, 5000);
}

MixingDrawValues values(int D, int strength, int density, int drop)
{
    MixingDrawValues v;
    v.diameter = D, v.strength = strength, v.density = density, v.dropSize = drop;
    return v;
}

float maxRelief(const Paint& p)
{
    float m = 0;
    for (int y = 0; y < p.relief.height(); ++y)
        for (int x = 0; x < p.relief.width(); ++x) m = std::max(m, reliefAt(p.relief, x, y));
    return m;
}

TEST(MixingSpray, DropsOnBareCanvasAreDomesOfTheDropHeight)
{
    struct Case {
        int drop;
        float top;
    };
    for (const Case k : {Case{6, 0.6f}, Case{10, 1.0f}, Case{20, 1.0f}}) {
        Paint p({120, 120});
        MixingDabber d(MixingArtSpray);
        d.setValues(values(40, 0, 100, k.drop));
        const uint8_t paint[4] = {250, 10, 20, 255};
        d.setPaint(paint);
        d.initArrays();
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(d.drawOne(node(60.5f, 60.5f, NodeInfo::Move), p.canvas()));
        const float top = maxRelief(p);
        EXPECT_LE(top, k.top + 1e-6f) << k.drop;
        EXPECT_GT(top, k.top * 0.8f) << k.drop;
        // Every painted pixel is dry paint of the spray's colour; its relief is raised.
        int inner = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                const Rgba c = pixelAt(p.color, x, y);
                if (c.a == 0) {
                    EXPECT_EQ(markAt(p.mark, x, y), 0);
                    continue;
                }
                EXPECT_EQ(markAt(p.mark, x, y), 1);
                EXPECT_NEAR(c.r, 250, 20);  // repeated truncating mixes drift down a little
                if (c.a == 255) ++inner;
            }
        EXPECT_GT(inner, 0);
    }
}

TEST(MixingSpray, CoverageIsFullInsideAndAntiAliasedAtTheRim)
{
    MixingDabber d(MixingArtSpray);
    d.setValues(values(40, 0, 25, 6));
    d.initArrays();
    const auto& cov = d.dropCoverage();
    ASSERT_EQ(cov.size(), 36u);
    EXPECT_EQ(cov[2 * 6 + 2], 1.0f);
    bool partial = false;
    for (float c : cov) partial |= c > 0.0f && c < 1.0f;
    EXPECT_TRUE(partial);
    const auto& prof = d.dropProfile();
    EXPECT_NEAR(prof[2 * 6 + 2], 0.6f * std::sqrt(1.0f - (0.5f * 0.5f * 2) / 9.0f), 1e-6f);
}

TEST(MixingSpray, DropsStayOnTopOfThickerPaint)
{
    Paint p({100, 100});
    const float thick = 3.0f;
    p.relief.fillRect(p.relief.bounds(), &thick);
    MixingDabber d(MixingArtSpray);
    d.setValues(values(30, 0, 100, 6));
    const uint8_t paint[4] = {1, 2, 3, 255};
    d.setPaint(paint);
    d.initArrays();
    ASSERT_TRUE(d.drawOne(node(50, 50, NodeInfo::Press), p.canvas()));
    EXPECT_NEAR(maxRelief(p), thick, 1e-6f);
    EXPECT_EQ(pixelAt(p.color, 50, 50).a == 255 || maxRelief(p) > 0, true);
    int coloured = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) coloured += pixelAt(p.color, x, y).a > 0;
    EXPECT_GT(coloured, 0);
}

TEST(MixingSpray, DropsStayInsideTheDiscAroundTheNode)
{
    for (const int D : {10, 33, 120}) {
        Paint p({400, 400});
        MixingDabber d(MixingArtSpray);
        d.setValues(values(D, 0, 100, 4));
        d.initArrays();
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(d.drawOne(node(200.0f, 200.0f, NodeInfo::Move), p.canvas()));
        const int hr = (D + 1) / 2;
        // A drop's square of side 4 starts d/2 before the offset point, which lies inside the
        // disc of radius hr around the node (truncated to 200).
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) {
                if (pixelAt(p.color, x, y).a == 0) continue;
                const int ox = x - 200, oy = y - 200;
                ASSERT_LE(std::hypot(std::max(std::abs(ox) - 2, 0), std::max(std::abs(oy) - 2, 0)), hr) << D;
            }
    }
}

TEST(MixingSpray, LowDensityThrowsADropOnlyWhenTheDrawHits)
{
    // f = 10 x 10 x 0.01 / 25 = 0.04: about one dab in 25 throws a drop.
    Paint p({64, 64});
    MixingDabber d(MixingArtSpray);
    d.setValues(values(10, 0, 1, 10));
    d.initArrays();
    int thrown = 0;
    const int dabs = 2000;
    for (int i = 0; i < dabs; ++i) {
        const uint8_t zero[4] = {0, 0, 0, 0};
        const float z = 0.0f;
        p.color.channelReadWrite(Alpha)->fillRect(p.color.bounds(), zero);
        p.relief.fillRect(p.relief.bounds(), &z);
        ASSERT_TRUE(d.drawOne(node(32, 32, NodeInfo::Move), p.canvas()));
        thrown += maxRelief(p) > 0;
    }
    EXPECT_GT(thrown, dabs / 25 / 2);
    EXPECT_LT(thrown, dabs / 25 * 2);
}

TEST(MixingEraser, StrengthDecidesCoverageAndReliefAlwaysFlattens)
{
    for (const int strength : {100, 0}) {
        Paint p({80, 80});
        fillPlane(p.color, {90, 80, 70, 255});
        const float thick = 1.5f;
        p.relief.fillRect(p.relief.bounds(), &thick);
        const uint8_t wet = 255;
        p.mark.fillRect(p.mark.bounds(), &wet);
        MixingDabber d(MixingArtEraser);
        d.setValues(values(21, strength, 0, 0));
        d.initArrays();
        ASSERT_TRUE(d.drawOne(node(40.5f, 40.5f, NodeInfo::Press), p.canvas())) << strength;
        const Rgba centre = pixelAt(p.color, 40, 40);
        EXPECT_EQ(reliefAt(p.relief, 40, 40), 0.0f) << strength;
        EXPECT_EQ(centre.r, 90);  // colour samples are kept
        if (strength == 100) {
            EXPECT_EQ(centre.a, 0);
            EXPECT_EQ(markAt(p.mark, 40, 40), 0);
        } else {
            EXPECT_EQ(centre.a, 255);
            EXPECT_EQ(markAt(p.mark, 40, 40), 255);
        }
        // Far outside the tip nothing changes.
        EXPECT_EQ(pixelAt(p.color, 5, 5).a, 255);
        EXPECT_EQ(reliefAt(p.relief, 5, 5), thick);
        EXPECT_FALSE(p.changed.isEmpty());
    }
}

TEST(MixingEraser, BareCanvasChangesNothing)
{
    Paint p({80, 80});
    MixingDabber d(MixingArtEraser);
    d.setValues(values(30, 100, 0, 0));
    d.initArrays();
    EXPECT_FALSE(d.drawOne(node(40, 40, NodeInfo::Move), p.canvas()));
    EXPECT_TRUE(p.changed.isEmpty());
}

TEST(MixingChalk, GrainMarksAndRelief)
{
    Paint p({90, 90});
    const float one = 1.0f;
    p.relief.fillRect(RectT<int>(0, 0, 45, 90), &one);
    MixingDabber d(MixingChalk);
    d.setValues(values(40, 100, 0, 0));
    const uint8_t paint[4] = {20, 30, 40, 255};
    d.setPaint(paint);
    d.initArrays();
    ASSERT_TRUE(d.drawOne(node(45, 45, NodeInfo::Press), p.canvas()));
    int painted = 0, skipped = 0;
    float lowest = 1.0f;
    for (int y = 20; y < 70; ++y)
        for (int x = 20; x < 70; ++x) {
            const int a = pixelAt(p.color, x, y).a;
            // On bare canvas the alpha is the dab's value; the mark is 1 only above 25.
            EXPECT_EQ(markAt(p.mark, x, y), a > 25 ? 1 : 0) << x << "," << y;
            const float r = reliefAt(p.relief, x, y);
            if (x >= 45) EXPECT_EQ(r, 0.0f);
            else {
                EXPECT_NEAR(r, 1.0f - 0.1f * a / 255.0f, 1e-6f);
                lowest = std::min(lowest, r);
            }
            if (std::hypot(x + 0.5 - 45, y + 0.5 - 45) < 10) (a == 255 ? painted : skipped)++;
        }
    EXPECT_NEAR(lowest, 0.9f, 1e-6f);
    // Inside the full core, about half of the pixels lose a random part of their strength.
    EXPECT_GT(painted, 50);
    EXPECT_GT(skipped, 50);
}

TEST(MixingDab, PlacementRulesOfOneDab)
{
    Paint p({200, 200});
    MixingDabber d(MixingChalk);
    d.setValues(values(20, 100, 0, 0));
    d.initArrays();
    // Releases place no dab; a dab outside the edit bounds calls nothing and adds nothing.
    EXPECT_FALSE(d.drawOne(node(50, 50, NodeInfo::Release), p.canvas()));
    EXPECT_FALSE(d.drawOne(node(150, 150, NodeInfo::Move), p.canvas(RectT<int>(0, 0, 100, 100))));
    EXPECT_TRUE(p.changed.isEmpty());
    // The changed region is the dab's square widened to tiles and clipped to the edit bounds.
    EXPECT_TRUE(d.drawOne(node(70, 70, NodeInfo::Repeat), p.canvas(RectT<int>(0, 0, 100, 100))));
    EXPECT_EQ(p.changed.BoundsBox(), RectT<int>(0, 0, 100, 100));
    EXPECT_EQ(p.changed.area(), 100 * 100 - 0);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(pixelAt(p.color, 100, y).a, 0);
}

// One fixed path of dabs on a 64 x 64 canvas.
Paint sprayPath(MixingDrawMode mode, int dx, int dy, SizeT<int> size)
{
    Paint p(size);
    MixingDabber d(mode);
    d.setValues(values(17, 60, 40, 5));
    const uint8_t paint[4] = {180, 60, 200, 255};
    d.setPaint(paint);
    d.initArrays();
    for (int i = 0; i < 40; ++i) {
        const float t = float(i) / 39.0f;
        // Positions on a 1/64 grid, so that moving them by whole pixels is exact, and more than
        // a dab radius from the origin, where truncation toward zero is not the floor.
        const float x = std::round((12.0f + 44.0f * t) * 64.0f) / 64.0f;
        const float y = std::round((32.0f + 18.0f * std::sin(6.0f * t)) * 64.0f) / 64.0f;
        d.drawOne(node(x + float(dx), y + float(dy), i ? 2 : 1),
                  p.canvas(RectT<int>(dx, dy, dx + 64, dy + 64)));
    }
    return p;
}

TEST(MixingDab, FixedPathIsTheSameOnEveryRunAndTiling)
{
    for (const MixingDrawMode mode : {MixingArtSpray, MixingChalk, MixingArtEraser}) {
        const Paint a = sprayPath(mode, 0, 0, {64, 64});
        const Paint b = sprayPath(mode, 0, 0, {64, 64});
        EXPECT_TRUE(sameShifted(a, b, 0, 0)) << mode;
        // The same path on a canvas whose tile grid falls elsewhere.
        const Paint c = sprayPath(mode, 37, 70, {160, 200});
        EXPECT_TRUE(sameShifted(a, c, 37, 70)) << mode;
    }
    // The spray's dabs of seed 1 along the path, pixel for pixel, against a model of the drops
    // written from their rules: the generator x = 214013 x + 2531011, (x >> 16) & 32767; the
    // count D^2 density / hd^2; offsets the mean of two draws inside the disc of radius hr; the
    // drop coverage of a disc of radius d / 2 with 9 x 9 supersampling within 0.71 of its rim;
    // straight-colour source-over in integers.
    const Paint s = sprayPath(MixingArtSpray, 0, 0, {64, 64});
    const int D = 17, density = 40, d = 5, W = 64;
    const int P[3] = {180, 60, 200};
    std::vector<int> A(W * W, 0), C(W * W * 3, 0);
    uint32_t x = 1;
    auto draw = [&] {
        x = x * 214013u + 2531011u;
        return int((x >> 16) & 32767);
    };
    const double r = d * 0.5;
    std::vector<int> cover(size_t(d * d));
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) {
            const double e = std::hypot(j + 0.5 - r, i + 0.5 - r);
            double share = 0;
            if (e <= r - 0.71) share = 1;
            else if (e < r + 0.71) {
                int n = 0;
                for (int a = 0; a < 9; ++a)
                    for (int b = 0; b < 9; ++b) {
                        const double u = (b + 0.5) / 9 + j - r, v = (a + 0.5) / 9 + i - r;
                        n += u * u + v * v < r * r;
                    }
                share = n / 81.0;
            }
            cover[size_t(i * d + j)] = int(std::floor(share * 255 + 0.5));
        }
    const int hd = (d + 1) / 2, hr = (D + 1) / 2;
    const int count = int(std::floor(double(D * D) * (density / 100.0) / double(hd * hd) + 0.5));
    ASSERT_EQ(count, 13);
    for (int k = 0; k < 40; ++k) {
        const float t = float(k) / 39.0f;
        const float nx = std::round((12.0f + 44.0f * t) * 64.0f) / 64.0f;
        const float ny = std::round((32.0f + 18.0f * std::sin(6.0f * t)) * 64.0f) / 64.0f;
        // The dab's square of side D + 2 (left and top truncated), grown by hd, in the canvas.
        const int left = std::max(0, int(nx - (D + 2) * 0.5f) - hd), top = std::max(0, int(ny - (D + 2) * 0.5f) - hd);
        const int right = std::min(W, int(nx - (D + 2) * 0.5f) + D + 2 + hd);
        const int bottom = std::min(W, int(ny - (D + 2) * 0.5f) + D + 2 + hd);
        const int px = int(nx), py = int(ny);
        for (int n = 0; n < count; ++n) {
            int dx, dy;
            do {
                const int a1 = draw(), a2 = draw(), a3 = draw(), a4 = draw();
                dx = (a1 % D + a2 % D) / 2 - hr;
                dy = (a3 % D + a4 % D) / 2 - hr;
            } while (dx * dx + dy * dy >= hr * hr);
            for (int i = 0; i < d; ++i)
                for (int j = 0; j < d; ++j) {
                    const int cx = px + dx - d / 2 + j, cy = py + dy - d / 2 + i;
                    const int alpha = cover[size_t(i * d + j)];
                    if (cx < left || cy < top || cx >= right || cy >= bottom || alpha == 0) continue;
                    const size_t at = size_t(cy * W + cx);
                    const int a0 = A[at], a1 = a0 + alpha - a0 * alpha / 255;
                    for (int c = 0; c < 3; ++c)
                        C[at * 3 + size_t(c)] = ((C[at * 3 + size_t(c)] * (255 - alpha) * a0) / 255 + P[c] * alpha) / a1;
                    A[at] = a1;
                }
        }
    }
    int painted = 0;
    for (int y = 0; y < W; ++y)
        for (int x2 = 0; x2 < W; ++x2) {
            const Rgba c = pixelAt(s.color, x2, y);
            const size_t at = size_t(y * W + x2);
            ASSERT_EQ(c.a, A[at]) << x2 << "," << y;
            if (A[at] == 0) continue;
            ++painted;
            ASSERT_EQ(c.r, C[at * 3]) << x2 << "," << y;
            ASSERT_EQ(c.g, C[at * 3 + 1]) << x2 << "," << y;
            ASSERT_EQ(c.b, C[at * 3 + 2]) << x2 << "," << y;
        }
    EXPECT_GT(painted, 200);
}

TEST(MixingRandom, SeedOneGivesTheKnownSequence)
{
    // The classic C library generator with multiplier 214013 and increment 2531011, seeded 1.
    BrushRandom r;
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int v : expected) EXPECT_EQ(r.next(), v);
}

}  // namespace
}  // namespace Nemro::ArtisticTest
