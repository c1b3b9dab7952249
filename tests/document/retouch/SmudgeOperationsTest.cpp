/*
 * Checks the smudge tool's building blocks: picking up paint into a carried square, applying the
 * tip along a line, and painting a colour dab with or without an alpha. A CarriedSquare is reset
 * to a tip size and sample count, may be filled by pickUp, and is then changed by each
 * processShape call that walkLine triggers. Its valid flags decide whether a cell only picks up or
 * also deposits, so the result depends on the order of the calls. Random walks are compared with a
 * separate model in double precision, and small hand-made cases fix the clipping, the overflow
 * limits and the points of a walk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/retouch/SmudgeOperations.h"
#include "support/Random.h"

using namespace Nemro::Document::Retouch;
using Nemro::IPoint;
using Nemro::IRect;

namespace {

// Makes a square tip with the same coverage in every cell. The anchor d / 2 is the centre for odd
// sizes; for an even size such as 4 it is cell 2, with two cells before it and one after.
SmudgeTipMask fullTip(int d, uint16_t value)
{
    SmudgeTipMask tip;
    tip.width = d;
    tip.height = d;
    tip.cells.assign(std::size_t(d * d), value);
    tip.ix = d / 2;
    tip.iy = d / 2;
    return tip;
}

SmudgeTipMask randomTip(Nemro::TestSupport::Random& rnd, int d)
{
    SmudgeTipMask tip = fullTip(d, 0);
    // About one cell in seven is forced to 0, because random 16-bit values would hardly ever reach
    // the case where a cell takes no part.
    for (auto& c : tip.cells) c = uint16_t(rnd.chance(0.15) ? 0 : rnd.uniform(0, 65535));
    return tip;
}

// Double-precision model of one tip application, exact integer truncation for integer samples.
template <typename T>
void modelShape(std::vector<double>& buf, const IRect& R, IPoint p, const SmudgeTipMask& tip, int s,
                std::vector<double>& carried, std::vector<uint8_t>& valid, int d, int n)
{
    const int left = p.x - d / 2, top = p.y - d / 2;
    // The loops run over the part of the tip's square that lies in the buffer, so a tip partly or
    // wholly outside needs no further check.
    for (int Y = std::max(top, R.top); Y < std::min(top + d, R.bottom); ++Y)
        for (int X = std::max(left, R.left); X < std::min(left + d, R.right); ++X) {
            const int u = X - left, v = Y - top;
            const double m = tip.at(u - tip.ix + tip.width / 2, v - tip.iy + tip.height / 2);
            // Must come before the test of the valid flag: a cell without coverage neither
            // deposits nor picks up, and stays invalid.
            if (m == 0) continue;
            const int k = v * d + u;
            double* q = &buf[std::size_t(((Y - R.top) * R.width() + (X - R.left)) * n)];
            double* c = &carried[std::size_t(k * n)];
            // The first covered contact of a cell only copies the pixel into the carried square.
            // The pixel keeps its value, and mixing starts with the next contact.
            if (!valid[std::size_t(k)]) {
                valid[std::size_t(k)] = 1;
                for (int i = 0; i < n; ++i) c[i] = q[i];
                continue;
            }
            for (int i = 0; i < n; ++i) {
                // The carried paint is mixed with the pixel before the pixel changes, and the new
                // mix, already truncated for integers, is what gets deposited. Truncating once at
                // the end would give other integers. The products stay below 2^32, so a double
                // holds them exactly and the integer tests can demand a difference of 0.
                double ci = (q[i] * (100 - s) + c[i] * s) / 100.0;
                if (!std::is_floating_point_v<T>) ci = std::floor(ci);
                c[i] = ci;
                double qi = (q[i] * (65535.0 - m) + ci * m) / 65535.0;
                if (!std::is_floating_point_v<T>) qi = std::floor(qi);
                q[i] = qi;
            }
        }
}

template <typename T>
void checkWalkAgainstModel(uint64_t seed, double maxSample, double tolerance)
{
    Nemro::TestSupport::Random rnd(seed);
    for (int round = 0; round < 30; ++round) {
        const int n = rnd.uniform(1, 4);
        const int d = rnd.uniform(1, 17);
        // Only the left and top of R are used, as a random origin. Origins other than 0, negative
        // ones included, make sure that positions are taken relative to the buffer.
        const IRect R(rnd.uniform(-5, 5), rnd.uniform(-5, 5), 0, 0);
        const IRect buffer(R.left, R.top, R.left + rnd.uniform(1, 40), R.top + rnd.uniform(1, 40));
        std::vector<T> buf(std::size_t(buffer.width() * buffer.height() * n));
        std::vector<double> model(buf.size());
        for (std::size_t i = 0; i < buf.size(); ++i) {
            buf[i] = std::is_floating_point_v<T> ? T(rnd.uniformReal(0, maxSample)) : T(rnd.uniform(0, int(maxSample)));
            model[i] = double(buf[i]);
        }
        const SmudgeTipMask tip = randomTip(rnd, d);
        // Strength is drawn in whole hundredths, so that rounding strength x 100 gives the model
        // the same percentage again.
        const float strength = float(rnd.uniform(0, 100)) / 100.0f;
        CarriedSquare<T> carried;
        carried.reset(d, n);
        std::vector<double> mCarried(carried.pixels.size(), 0.0);
        std::vector<uint8_t> mValid(carried.valid.size(), 0);
        // Points may lie up to 3 pixels outside the buffer, which brings in clipped tips and, for
        // small tips, tips that miss it altogether.
        IPoint at{rnd.uniform(buffer.left - 3, buffer.right + 3), rnd.uniform(buffer.top - 3, buffer.bottom + 3)};
        for (int step = 0; step < 4; ++step) {
            const IPoint to{rnd.uniform(buffer.left - 3, buffer.right + 3), rnd.uniform(buffer.top - 3, buffer.bottom + 3)};
            walkLine(at, to, [&](IPoint p) {
                processShape<T>(buf.data(), buffer, p, tip, strength, carried);
                modelShape<T>(model, buffer, p, tip, int(std::lround(strength * 100.0)), mCarried, mValid, d, n);
            });
            // Each segment starts where the last one ended and the carried square is not reset, so
            // errors in its state would show in later segments.
            at = to;
        }
        for (std::size_t i = 0; i < buf.size(); ++i)
            ASSERT_NEAR(double(buf[i]), model[i], tolerance) << "seed " << seed << " round " << round << " sample " << i;
        // Carried paint is compared too, since a difference there may not yet have been deposited
        // in the buffer.
        for (std::size_t i = 0; i < mCarried.size(); ++i) ASSERT_NEAR(double(carried.pixels[i]), mCarried[i], tolerance);
        ASSERT_EQ(carried.valid, mValid);
    }
}

TEST(SmudgeShape, SixteenBitIntegerAgainstModel) { checkWalkAgainstModel<uint16_t>(1601, 65535, 0); }
TEST(SmudgeShape, EightBitIntegerAgainstModel) { checkWalkAgainstModel<uint8_t>(801, 255, 0); }
TEST(SmudgeShape, FloatAgainstDoubleModel) { checkWalkAgainstModel<float>(3201, 1.0, 2e-5); }

TEST(SmudgeShape, BrightSixteenBitSamplesDoNotOverflow)
{
    // q x (65535 - m) + c x m reaches 65535 x 65535 (above the signed 32-bit range).
    const int d = 3;
    const IRect R(0, 0, 3, 1);
    std::vector<uint16_t> buf = {65535, 65535, 65535};
    CarriedSquare<uint16_t> carried;
    carried.reset(d, 1);
    std::fill(carried.pixels.begin(), carried.pixels.end(), uint16_t(65535));
    // Without the valid flags the first application would only pick up, and the mix this test is
    // about would not be computed.
    std::fill(carried.valid.begin(), carried.valid.end(), uint8_t(1));
    // The sum is 65535 x 32767 + 65535 x 32768 = 4294836225, which just fits an unsigned 32-bit
    // integer. White on white must stay white.
    processShape<uint16_t>(buf.data(), R, {1, 1}, fullTip(d, 32768), 0.5f, carried);
    for (uint16_t v : buf) EXPECT_EQ(v, 65535);
}

TEST(SmudgeShape, FullStrengthRepeatsPickedUpPaint)
{
    // Strength 100: the carried paint never changes; a full tip deposits it exactly.
    const int d = 3;
    const IRect R(0, 0, 10, 3);
    std::vector<uint16_t> buf(30, 1000);
    for (int y = 0; y < 3; ++y) buf[std::size_t(y * 10 + 1)] = 50000;
    CarriedSquare<uint16_t> carried;
    carried.reset(d, 1);
    ASSERT_TRUE(pickUp<uint16_t>(buf.data(), R, 0, 0, carried));
    const std::vector<uint16_t> picked = carried.pixels;
    // The walk leaves out its start, so the tip is applied at x = 2 to 6. The bright column is the
    // middle one of the carried square and so lands on x = 6 at the last step.
    walkLine({1, 1}, {6, 1}, [&](IPoint p) { processShape<uint16_t>(buf.data(), R, p, fullTip(d, 65535), 1.0f, carried); });
    EXPECT_EQ(carried.pixels, picked);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(buf[std::size_t(y * 10 + 6)], 50000) << y;
}

TEST(SmudgePickUp, ClippedToThePlane)
{
    // A 4x4 plane of 2 samples; pick-up squares poking out on every side and far away.
    const IRect bounds(0, 0, 4, 4);
    std::vector<uint16_t> plane(4 * 4 * 2);
    // Samples start at 100, so a picked-up value cannot be confused with the 0 of a cell that was
    // left alone.
    for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = uint16_t(100 + i);
    const struct { int left, top, d; bool inside; } cases[] = {
        {-2, -2, 3, true}, {2, 2, 5, true}, {-1, 1, 6, true}, {1, 1, 2, true},
        {4, 0, 3, false},  {-3, 0, 3, false}, {2000000000, 2000000000, 3, false}, {-2147483647, 0, 4, false},
    };
    // pickUp takes the top-left corner, not the centre. The square of 3 at (-2, -2) shares only
    // its last cell (2, 2) with the plane and receives samples 100 and 101. The squares at x = 4
    // and x = -3 just touch an edge without overlapping it, so they return false and leave all
    // cells invalid and 0.
    for (const auto& c : cases) {
        CarriedSquare<uint16_t> carried;
        carried.reset(c.d, 2);
        EXPECT_EQ(pickUp<uint16_t>(plane.data(), bounds, c.left, c.top, carried), c.inside) << c.left << "," << c.top;
        for (int v = 0; v < c.d; ++v)
            for (int u = 0; u < c.d; ++u) {
                const int64_t X = int64_t(c.left) + u, Y = int64_t(c.top) + v;
                const bool in = c.inside && X >= 0 && X < 4 && Y >= 0 && Y < 4;
                const std::size_t k = std::size_t(v * c.d + u);
                ASSERT_EQ(carried.valid[k], in ? 1 : 0) << c.left << "," << c.top << " u " << u << " v " << v;
                for (int s = 0; s < 2; ++s)
                    ASSERT_EQ(carried.pixels[k * 2 + std::size_t(s)], in ? plane[std::size_t((Y * 4 + X) * 2 + s)] : 0);
            }
    }
}

TEST(SmudgePickUp, InvalidPixelsPickUpBeforeDepositing)
{
    // A square half outside the plane: its outside half only picks up when it passes over pixels.
    const IRect R(0, 0, 6, 1);
    std::vector<uint8_t> buf = {10, 20, 30, 40, 50, 60};
    CarriedSquare<uint8_t> carried;
    carried.reset(1, 1);
    EXPECT_FALSE(pickUp<uint8_t>(buf.data(), R, -1, 0, carried));
    EXPECT_EQ(carried.valid[0], 0);
    processShape<uint8_t>(buf.data(), R, {0, 0}, fullTip(1, 65535), 0.5f, carried);
    EXPECT_EQ(buf[0], 10);  // picked up, not deposited
    EXPECT_EQ(carried.valid[0], 1);
    // The cell now carries 10 and meets 20: (20 x 50 + 10 x 50) / 100 = 15, which the full tip
    // writes unchanged.
    processShape<uint8_t>(buf.data(), R, {1, 0}, fullTip(1, 65535), 0.5f, carried);
    EXPECT_EQ(buf[1], 15);
}

// The start is left out and the end included, so a walk of no length yields no point, and joined
// segments do not apply the tip twice at the joint. The number of points is the longer of the two
// distances: 3 from (5, 5) to (4, 8).
TEST(SmudgeWalk, BresenhamPoints)
{
    const struct { IPoint a, b; std::vector<IPoint> points; } cases[] = {
        {{0, 0}, {0, 0}, {}},
        {{0, 0}, {3, 0}, {{1, 0}, {2, 0}, {3, 0}}},
        {{0, 0}, {0, -2}, {{0, -1}, {0, -2}}},
        {{0, 0}, {4, 2}, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // the error term starts at -|dx|
        {{0, 0}, {-2, 2}, {{-1, 1}, {-2, 2}}},
        {{5, 5}, {4, 8}, {{5, 6}, {4, 7}, {4, 8}}},
    };
    for (const auto& c : cases) {
        std::vector<IPoint> got;
        walkLine(c.a, c.b, [&](IPoint p) { got.push_back(p); });
        ASSERT_EQ(got.size(), c.points.size()) << c.b.x << "," << c.b.y;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.points[i].x);
            EXPECT_EQ(got[i].y, c.points[i].y);
        }
    }
}

// Double-precision reference of the colour dab over an alpha.
template <typename T>
void checkDab(uint64_t seed, double M)
{
    Nemro::TestSupport::Random rnd(seed);
    const int n = 20000;
    std::vector<T> C(n), A(n), plain(n);
    std::vector<uint16_t> dab(n);
    const bool isFloat = std::is_floating_point_v<T>;
    for (int i = 0; i < n; ++i) {
        C[i] = isFloat ? T(rnd.uniformReal(0, 1)) : T(rnd.uniform(0, int(M)));
        A[i] = isFloat ? T(rnd.uniformReal(0, 1)) : T(rnd.uniform(0, int(M)));
        // The first four dabs alternate between 0 and 65535, and the next four samples have full
        // colour and alpha. The limits are thus tested on every run.
        dab[i] = uint16_t(i < 4 ? (i % 2 ? 65535 : 0) : rnd.uniform(0, 65535));
        if (i >= 4 && i < 8) C[i] = A[i] = T(M);  // the brightest corner
    }
    plain = C;
    const T col = isFloat ? T(0.7) : T(M * 0.7);
    std::vector<T> over = C;
    paintDabChannel<T>(over.data(), A.data(), dab.data(), n, col);
    // A null alpha selects the plain mix of colour and dab, without division by a resulting alpha.
    paintDabChannel<T>(plain.data(), nullptr, dab.data(), n, col);
    for (int i = 0; i < n; ++i) {
        const double a = double(A[i]), c = double(C[i]), co = double(col);
        double mm = double(dab[i]), Ms = M;
        // 8-bit samples use the coverage reduced to 0..255, so a dab below 257 counts as none.
        if (!isFloat && M == 255) mm = std::floor(mm / 257.0);
        if (!isFloat && M == 65535) Ms = 65535;
        if (isFloat) { mm /= 65535.0; Ms = 1.0; }
        double na = a + mm - a * mm / Ms;
        // Alpha after the dab is the union of both coverages; the product is truncated before it
        // is subtracted, which can leave the integer result one higher than truncating at the end.
        if (!isFloat) na = a + mm - std::floor(a * mm / Ms);
        double refOver = c;
        const bool covered = isFloat ? mm > 0 : (M == 255 ? dab[i] >= 257 : dab[i] != 0);
        // The colour is divided by the new alpha, so it is kept where the dab has no coverage or
        // that alpha is next to nothing. The formula uses the alpha from before the dab.
        if (covered && (isFloat ? na > 1e-6 : na > 0)) {
            if (isFloat) refOver = (a * (1 - mm) * c + co * mm) / na;
            else refOver = std::floor((std::floor(a * (Ms - mm) * c / Ms) + mm * co) / na);
        }
        double refPlain = isFloat ? (1 - mm) * c + co * mm : std::floor((c * (Ms - mm) + mm * co) / Ms);
        const double tol = isFloat ? 1e-5 : 0;
        ASSERT_NEAR(double(over[i]), refOver, tol) << "over, sample " << i << " a " << a << " c " << c << " m " << dab[i];
        ASSERT_NEAR(double(plain[i]), refPlain, tol) << "plain, sample " << i;
        ASSERT_NEAR(double(dabAlpha<T>(A[i], dab[i])), na, isFloat ? 1e-6 : 0);
        // Matters for float, where the tolerance above would let a value slightly over 1 pass.
        ASSERT_LE(double(over[i]), M);
    }
}

TEST(SmudgeColourDab, EightBitAgainstReference) { checkDab<uint8_t>(81, 255); }
TEST(SmudgeColourDab, SixteenBitAgainstReferenceIn64Bits) { checkDab<uint16_t>(161, 65535); }
TEST(SmudgeColourDab, FloatAgainstDoubleReference) { checkDab<float>(321, 1.0); }

TEST(SmudgeColourDab, SixteenBitOpaqueWhiteUnderHalfDab)
{
    // a x (65535 - m) x C is about 2.8e14 here: a 32-bit product would wrap.
    uint16_t C = 65535, A = 65535, dab = 32768;
    paintDabChannel<uint16_t>(&C, &A, &dab, 1, 65535);
    EXPECT_EQ(C, 65535);
    EXPECT_EQ(dabAlpha<uint16_t>(65535, 65535), 65535);
    C = 0;
    // Black under opaque alpha: the old colour adds nothing, and 32768 x 65535 / 65535 leaves
    // 32768.
    paintDabChannel<uint16_t>(&C, &A, &dab, 1, 65535);
    EXPECT_NEAR(C, 32768, 1);
}

}  // namespace
