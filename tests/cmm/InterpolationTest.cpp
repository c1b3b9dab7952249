// Fixed-point arithmetic and grid kernels, compared with lcms2's 16-bit interpolation.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "cmm/ColorMath.h"
#include "cmm/Interpolation.h"
#include "cmm/PathOptions.h"
#include "MessageCapture.h"
#include "support/Random.h"

using namespace Nemro::CMM;
using Nemro::CMM::Test::MessageCapture;

namespace {

// The caller passes the seed, so a failing run can be repeated with the same table. Nodes are
// independent of each other, so neighbours may differ by the full 16-bit range in either
// direction.
std::vector<uint16_t> RandomGrid(int points, int inputs, int outputs, uint64_t seed)
{
    Nemro::TestSupport::Random rnd(seed);
    std::vector<uint16_t> g(cIpol3D::GridSamples(points, inputs, outputs));
    for (uint16_t& v : g)
        v = uint16_t(rnd.uniform(0, 65535));
    return g;
}

// A smooth grid (what real tables hold), so that interpolation stays far from wrapping.
std::vector<uint16_t> SmoothGrid(int points, int inputs, int outputs)
{
    // GridSamples gives points to the power of inputs, times outputs, so g.size() / outputs below
    // is the number of nodes. At least two points are needed, because coordinates are divided by
    // points - 1.
    std::vector<uint16_t> g(cIpol3D::GridSamples(points, inputs, outputs));
    const uint64_t nodes = g.size() / outputs;
    for (uint64_t n = 0; n < nodes; ++n) {
        // The node number is read as a number in base points, last input first, because the last
        // input varies fastest in the table. With 9 points and 3 inputs, node 10 gives coord[2] =
        // 1/8, coord[1] = 1/8 and coord[0] = 0.
        uint64_t rest = n;
        // Eight slots set the limit: inputs must not exceed 8.
        double coord[8] = {};
        for (int k = inputs - 1; k >= 0; --k) {
            coord[k] = double(rest % points) / (points - 1);
            rest /= points;
        }
        for (int o = 0; o < outputs; ++o) {
            // The wave stays within 0.25 of the middle and the terms of the other inputs add up to
            // less than 0.1, so v lies between 0.15 and 0.85 and the clamp below does not flatten
            // the surface.
            double v = 0.5 + 0.25 * std::sin(3.0 * coord[0] + o) * std::cos(2.0 * coord[inputs - 1] - o);
            for (int k = 1; k < inputs; ++k)
                v += 0.2 * (coord[k] - 0.5) * ((k + o) % 2 ? 1 : -1) / inputs;
            g[n * outputs + o] = uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
        }
    }
    return g;
}

// Reference side of the grid tests: a one-stage lcms2 pipeline around the same samples our kernel
// reads. The pipeline takes over the stage on insertion, so freeing the pipeline is enough. An
// instance must not be copied, since each copy would free the same pipe.
struct LcmsGrid {
    cmsPipeline* pipe = nullptr;
    LcmsGrid(int points, int inputs, int outputs, std::vector<uint16_t> const& grid)
    {
        pipe = cmsPipelineAlloc(nullptr, inputs, outputs);
        cmsStage* s = cmsStageAllocCLut16bit(nullptr, points, inputs, outputs, grid.data());
        cmsPipelineInsertStage(pipe, cmsAT_END, s);
    }
    ~LcmsGrid() { cmsPipelineFree(pipe); }
    void eval(uint16_t const* in, uint16_t* out) const { cmsPipelineEval16(in, out, pipe); }
};

// Runs whichever kernel CalcEvaluator picks, so the tests go through the same choice as
// KernelChoice checks. It returns void because ASSERT_NE needs that. A null kernel ends only this
// helper, not the calling test, and out is then not written.
void Evaluate(cIpol3D const& ip, uint16_t const* in, uint16_t* out, std::vector<uint16_t> const& grid)
{
    GridEvaluator e = ip.CalcEvaluator();
    ASSERT_NE(e, nullptr);
    (ip.*e)(in, out, grid.data());
}

} // namespace

// Full scale is 65535 in the 16-bit form but 65536 in the fixed-point form. The extra one enters
// at the middle (32767 stays, 32768 becomes 32769), and narrowing clamps at both ends.
TEST(FixedPoint, WidenAndNarrow)
{
    EXPECT_EQ(Widen016To1516(0), 0);
    EXPECT_EQ(Widen016To1516(32767), 32767);
    EXPECT_EQ(Widen016To1516(32768), 32769);
    EXPECT_EQ(Widen016To1516(65535), 65536);
    EXPECT_EQ(Narrow1516To016(65536), 65535);
    EXPECT_EQ(Narrow1516To016(-5), 0);
    EXPECT_EQ(Narrow1516To016(INT32_MAX), 65535);
    EXPECT_EQ(Narrow1516To016(INT32_MIN), 0);
    // Widening must be reversible for each 16-bit value, otherwise a pass through fixed point
    // would shift colours.
    for (uint32_t v = 0; v < 65536; ++v)
        ASSERT_EQ(Narrow1516To016(Widen016To1516(v)), v);
}

TEST(FixedPoint, MatrixFromFloatAndEquality)
{
    // One step of the result is 1/65536. The cases cover rounding (-0.5 step gives -1, 0.49 step
    // gives 0), saturation for a value far out of range, and NaN, which must become 0. Row and
    // column map to m[row * 3 + column], so r[2][0] is checked in m[6].
    mat33real_t r = mat33real_t::Identity();
    r[0][1] = -0.5f / 65536.0f;
    r[0][2] = 0.49f / 65536.0f;
    r[2][0] = 1e20f;
    r[2][1] = NAN;
    mat33fixed_t f;
    f = r;
    EXPECT_EQ(f.m[0], 65536);
    EXPECT_EQ(f.m[1], -1);
    EXPECT_EQ(f.m[2], 0);
    EXPECT_EQ(f.m[6], INT32_MAX);
    EXPECT_EQ(f.m[7], 0);

    for (int i = 0; i < 9; ++i) {
        // The float tolerance is scaled to fixed-point steps: 0.0001 * 65536 = 6.55, so a
        // difference of 6 still counts as equal and 7 does not. Each element is tried alone, so
        // none can be left out of the comparison.
        mat33fixed_t a, b;
        b.m[i] += 6;
        EXPECT_TRUE(a.IsEqual(b, 0.0001f)) << i;
        b.m[i] += 1;
        EXPECT_FALSE(a.IsEqual(b, 0.0001f)) << i;
    }
}

TEST(FixedPoint, MatrixTimesVector)
{
    // A new matrix starts as identity, and the elements not set here keep that. This is why r.v[2]
    // comes back as v[2] unchanged, and why m[4] passes the 3 into r.v[1].
    mat33fixed_t m;
    m.m[0] = 2 * 65536;
    m.m[1] = -32768;
    m.m[5] = 1;
    vec3fixed_t v;
    v.v[0] = 65536;
    v.v[1] = 3;
    v.v[2] = 32768;
    // The first row works out as 2 * 65536 - 1.5 + 0.5 = 131071, where the last 0.5 is the
    // rounding term. A product that truncated each term separately could differ by one.
    const vec3fixed_t r = m * v;
    // floor((2*65536*65536 - 32768*3 + 32768) / 65536)
    EXPECT_EQ(r.v[0], int32_t(std::floor((2.0 * 65536 * 65536 - 32768.0 * 3 + 32768) / 65536)));
    EXPECT_EQ(r.v[1], 4); // 3 + 32768/65536 rounds up
    EXPECT_EQ(r.v[2], 32768);
    // Large elements need 64-bit sums.
    mat33fixed_t big;
    // Each product is 30 * 65536 * 65536, which is far beyond 32 bits, although the final 90 *
    // 65536 fits again.
    big.m[0] = big.m[1] = big.m[2] = 30 * 65536;
    vec3fixed_t w;
    w.v[0] = w.v[1] = w.v[2] = 65536;
    EXPECT_EQ((big * w).v[0], 90 * 65536);
}

TEST(LinearIpol1D, ForwardMatchesLcmsTabulatedCurves)
{
    for (int n : {2, 3, 17, 256, 1000, 4096}) {
        std::vector<uint16_t> t(n);
        Nemro::TestSupport::Random rnd(n);
        for (uint16_t& v : t)
            v = uint16_t(rnd.uniform(0, 65535));
        cmsToneCurve* c = cmsBuildTabulatedToneCurve16(nullptr, n, t.data());
        const cLinearIpol1D ip(n);
        // Both ends are walked one value at a time and the middle in steps of 7, so the clamping
        // near 0 and 65535 is covered fully while the larger tables stay quick.
        for (uint32_t v = 0; v < 65536; v += (v < 70 || v > 65460) ? 1 : 7) {
            ASSERT_EQ(ip.Eval016(uint16_t(v), t.data()), cmsEvalToneCurve16(c, uint16_t(v))) << n << " " << v;
            ASSERT_EQ(ip.Eval016To1516(uint16_t(v), t.data()), ip.Eval016(uint16_t(v), t.data()));
        }
        // The ends must return the first and last entry exactly, without reading an entry past the
        // table.
        EXPECT_EQ(ip.Eval016(0, t.data()), t[0]);
        EXPECT_EQ(ip.Eval016(65535, t.data()), t[n - 1]);
        cmsFreeToneCurve(c);
    }
}

TEST(LinearIpol1D, LargeTablesStayInside)
{
    // Tables above 32769 entries need more than 32 signed bits for v * domain.
    for (int n : {32769, 32770, 65535}) {
        // The sizes sit around the limit: 65535 * 32768 = 2147450880 still fits a signed 32-bit
        // integer, while 65535 * 32769 = 2147516415, needed for 32770 entries, does not.
        std::vector<uint16_t> t(n);
        // A straight ramp should give each input back. The entries are truncated to integers,
        // which is why the check below allows a difference of one. The product is 64-bit because i
        // * 65535 also passes the 32-bit limit.
        for (int i = 0; i < n; ++i)
            t[i] = uint16_t((int64_t(i) * 65535) / (n - 1));
        const cLinearIpol1D ip(n);
        for (uint32_t v = 0; v < 65536; ++v)
            ASSERT_NEAR(ip.Eval016(uint16_t(v), t.data()), v, 1) << n;
    }
}

TEST(LinearIpol1D, ReverseEdgeCases)
{
    // Leading zeros: 0 inverts to 0, a rising value is found above the zeros.
    const std::vector<uint16_t> zeros = {0, 0, 0, 20000, 40000, 65535};
    const cLinearIpol1D ipz(6);
    EXPECT_EQ(ipz.EvalReverse016(0, zeros.data()), 0);
    // 30000 lies halfway between entries 3 and 4, so the answer is near 3.5 / 5 * 65535 = 45874.
    // The lower bound below, 26214, is the position of the last zero, entry 2.
    const uint16_t r = ipz.EvalReverse016(30000, zeros.data());
    EXPECT_NEAR(ipz.Eval016(r, zeros.data()), 30000, 2);
    EXPECT_GT(r, 2 * 65535 / 5);

    // Trailing poles: the search stays below the first 65535.
    const std::vector<uint16_t> poles = {0, 30000, 65535, 65535, 65535};
    const cLinearIpol1D ipp(5);
    // The first 65535 is entry 2 of 4, about half way along the axis. The upper bound below is the
    // position of entry 3, so an answer from further inside the run of 65535 fails.
    const uint16_t top = ipp.EvalReverse016(65535, poles.data());
    EXPECT_EQ(ipp.Eval016(top, poles.data()), 65535);
    EXPECT_LT(top, 3 * 65535 / 4);
    EXPECT_NEAR(ipp.Eval016(ipp.EvalReverse016(15000, poles.data()), poles.data()), 15000, 2);

    // A flat stretch returns the search position itself.
    const std::vector<uint16_t> flat = {0, 30000, 30000, 30000, 65535};
    const cLinearIpol1D ipf(5);
    // Any position between entries 1 and 3 is a valid inverse, so the result is checked by
    // evaluating forward and not against one fixed position.
    const uint16_t x = ipf.EvalReverse016(30000, flat.data());
    EXPECT_EQ(ipf.Eval016(x, flat.data()), 30000);

    // Falling, zig-zag and degenerate tables never fail.
    const std::vector<uint16_t> falling = {65535, 40000, 0};
    const std::vector<uint16_t> zigzag = {0, 50000, 10000, 65535, 3};
    // No value is expected here, as such tables have no single inverse or run the wrong way. The
    // loop only requires that the search ends for inputs across the whole range.
    for (uint32_t v = 0; v < 65536; v += 97) {
        (void)cLinearIpol1D(3).EvalReverse016(uint16_t(v), falling.data());
        (void)cLinearIpol1D(5).EvalReverse016(uint16_t(v), zigzag.data());
    }
    // With one entry or none there is no segment to search, so the input comes back unchanged. The
    // empty case passes a null table, which therefore must not be read.
    const uint16_t one[1] = {1234};
    EXPECT_EQ(cLinearIpol1D(1).EvalReverse016(777, one), 777);
    EXPECT_EQ(cLinearIpol1D(0).EvalReverse016(777, nullptr), 777);
}

TEST(LinearIpol1D, ReverseInvertsGammaLikeLcms)
{
    for (double gamma : {1.0, 1.8, 2.2, 0.45}) {
        cmsToneCurve* c = cmsBuildGamma(nullptr, gamma);
        std::vector<uint16_t> t(4096);
        for (int i = 0; i < 4096; ++i)
            t[i] = cmsEvalToneCurve16(c, uint16_t(std::lround(i * 65535.0 / 4095)));
        // Our inverse and the lcms2 one both start from the same 4096 entries, so a difference
        // comes from the inversion and not from how the gamma was sampled.
        cmsToneCurve* tab = cmsBuildTabulatedToneCurve16(nullptr, 4096, t.data());
        cmsToneCurve* rev = cmsReverseToneCurve(tab);
        const cLinearIpol1D ip(4096);
        for (uint32_t v = 0; v < 65536; v += 61) {
            const uint16_t ours = ip.EvalReverse016(uint16_t(v), t.data());
            // Where the curve is steep many inputs share one output; compare through the curve.
            // Where the curve rises by more than one step per input no input hits v exactly.
            const int lo = ip.Eval016(uint16_t(std::max(0, ours - 1)), t.data());
            // lo and hi are the curve one input step to either side of our answer, held inside 0
            // to 65535. Their distance is the error that even the best input may leave, and at
            // least 2 is always allowed.
            const int hi = ip.Eval016(uint16_t(std::min(65535, ours + 1)), t.data());
            ASSERT_NEAR(ip.Eval016(ours, t.data()), v, std::max(2, hi - lo)) << gamma << " " << v;
            // Near the ends the two inversions are compared through the curve only. In between, a
            // gamma above 1 is flat in the dark part: for 2.2 at v = 2000, one step of v moves the
            // inverse by about three, hence the wider limit.
            if (v > 2000 && v < 63000) {
                ASSERT_NEAR(ours, cmsEvalToneCurve16(rev, uint16_t(v)), gamma > 1 ? 24 : 4) << gamma << " " << v;
            }
        }
        cmsFreeToneCurve(rev);
        cmsFreeToneCurve(tab);
        cmsFreeToneCurve(c);
    }
}

TEST(Grid, KernelChoice)
{
    // The tetrahedral flag decides between two kernels for three inputs. The other cases here are
    // told apart by the number of inputs alone.
    EXPECT_EQ(cIpol3D(17, 1, 3, false).CalcEvaluator(), &cIpol3D::Eval1Input);
    EXPECT_EQ(cIpol3D(17, 3, 3, false).CalcEvaluator(), &cIpol3D::Eval3Inputs);
    EXPECT_EQ(cIpol3D(17, 3, 3, true).CalcEvaluator(), &cIpol3D::EvalTetrahedral16);
    EXPECT_EQ(cIpol3D(9, 4, 3, false).CalcEvaluator(), &cIpol3D::Eval4Inputs);
    EXPECT_EQ(cIpol3D(3, 8, 3, false).CalcEvaluator(), &cIpol3D::Eval8Inputs);
}

TEST(Grid, UnsupportedGridsGiveNoKernelInsteadOfEndingTheProcess)
{
    struct Case { int points, inputs, outputs; const char* message; };
    // Each case breaks one condition and keeps the other values acceptable, so its message can
    // come from one check only. A single point is refused because it leaves no cell to interpolate
    // in.
    const Case cases[] = {
        {17, 2, 3, "Unsupported restoration (2 channels)\n"},
        {17, 0, 3, "Unsupported restoration (0 channels)\n"},
        {3, 9, 3, "Unsupported restoration (9 channels)\n"},
        {1, 3, 3, "Unsupported interpolation grid (1 points, 3 outputs)\n"},
        {17, 3, 17, "Unsupported interpolation grid (17 points, 17 outputs)\n"},
        {17, 3, 0, "Unsupported interpolation grid (17 points, 0 outputs)\n"},
    };
    for (const Case& c : cases) {
        // The capture must be in place before CalcEvaluator is called, since the message is issued
        // during that call.
        MessageCapture capture;
        EXPECT_EQ(cIpol3D(c.points, c.inputs, c.outputs, true).CalcEvaluator(), nullptr);
        EXPECT_TRUE(capture.contains(c.message)) << c.message;
    }
}

TEST(Grid, SizesAndStrides)
{
    const cIpol3D ip(33, 3, 3, false);
    // domain is the number of cells along an axis, one less than the points. strides[0] is the
    // number of outputs and each further stride is the one before times points: 3, 99, 3267.
    EXPECT_EQ(ip.domain, 32);
    EXPECT_EQ(ip.strides[0], 3);
    EXPECT_EQ(ip.strides[1], 99);
    EXPECT_EQ(ip.strides[2], 3267);
    EXPECT_EQ(cIpol3D::GridSamples(33, 3, 3), 107811u);
    // A count too large for 64 bits is reported as the maximum, and a negative number of points as
    // no samples, so neither wraps to a plausible small size.
    EXPECT_EQ(cIpol3D::GridSamples(255, 16, 16), UINT64_MAX);
    EXPECT_EQ(cIpol3D::GridSamples(-1, 3, 3), 0u);
    // Strides that do not fit 32 bits are left 0 rather than overflowing.
    const cIpol3D huge(65535, 8, 16, false);
    // 65535 * 16 = 1048560 still fits, but the next stride would be about 6.9e10.
    EXPECT_EQ(huge.strides[1], 65535 * 16);
    EXPECT_EQ(huge.strides[2], 0);

    // b is empty at first, so after the swap a must show zero samples and b must have taken the
    // points, the flag and the strides together. A swap that forgot one of them would pair a grid
    // with wrong offsets.
    cIpol3D a(17, 3, 4, true), b;
    a.swap(b);
    EXPECT_EQ(a.samples, 0);
    EXPECT_EQ(b.samples, 17);
    EXPECT_TRUE(b.tetrahedral);
    EXPECT_EQ(b.strides[2], 17 * 17 * 4);
}

TEST(Grid, OneInputMatchesLcms)
{
    for (int points : {2, 17, 256}) {
        const auto grid = RandomGrid(points, 1, 3, points);
        const LcmsGrid ref(points, 1, 3, grid);
        const cIpol3D ip(points, 1, 3, false);
        for (uint32_t v = 0; v < 65536; v += 13) {
            uint16_t in[1] = {uint16_t(v)}, out[3], rout[3];
            Evaluate(ip, in, out, grid);
            ref.eval(in, rout);
            for (int o = 0; o < 3; ++o)
                ASSERT_EQ(out[o], rout[o]) << points << " " << v;
        }
    }
}

TEST(Grid, TetrahedralMatchesLcms)
{
    Nemro::TestSupport::Random rnd(21);
    for (int points : {2, 17, 33}) {
        for (int outputs : {1, 3, 4}) {
            const auto grid = RandomGrid(points, 3, outputs, points * 10 + outputs);
            const LcmsGrid ref(points, 3, outputs, grid);
            // The tetrahedral flag is required here: lcms2 interpolates three inputs this way by
            // default, and the trilinear kernel gives different values on a random grid.
            const cIpol3D ip(points, 3, outputs, true);
            for (int i = 0; i < 3000; ++i) {
                uint16_t in[3];
                // About one channel in ten is forced to 0 or 65535. Plain random values would
                // rarely hit the ends, where the upper neighbour must not be read past the grid.
                for (uint16_t& v : in)
                    v = rnd.chance(0.1) ? (rnd.chance(0.5) ? 0 : 65535) : uint16_t(rnd.uniform(0, 65535));
                uint16_t out[4], rout[4];
                Evaluate(ip, in, out, grid);
                ref.eval(in, rout);
                for (int o = 0; o < outputs; ++o)
                    ASSERT_NEAR(out[o], rout[o], 1) << points << " " << in[0] << "," << in[1] << "," << in[2];
            }
        }
    }
}

TEST(Grid, FourToEightInputsMatchLcms)
{
    Nemro::TestSupport::Random rnd(22);
    for (int inputs = 4; inputs <= 8; ++inputs) {
        // The node count grows as a power of the inputs: 9^5 is 59049 and 4^8 is 65536, while 9^8
        // would be over 43 million.
        const int points = inputs <= 5 ? 9 : 4;
        const auto grid = SmoothGrid(points, inputs, 3);
        const LcmsGrid ref(points, inputs, 3, grid);
        const cIpol3D ip(points, inputs, 3, false);
        for (int i = 0; i < 2000; ++i) {
            uint16_t in[8];
            for (int k = 0; k < inputs; ++k)
                in[k] = rnd.chance(0.1) ? 65535 : uint16_t(rnd.uniform(0, 65535));
            uint16_t out[3], rout[3];
            Evaluate(ip, in, out, grid);
            ref.eval(in, rout);
            // The allowance grows with the inputs, from 2 for four to 6 for eight, since lcms2
            // adds another rounded interpolation step for each further input.
            for (int o = 0; o < 3; ++o)
                ASSERT_NEAR(out[o], rout[o], inputs - 2) << inputs;
        }
    }
}

TEST(Grid, TrilinearAgainstDenseReference)
{
    const int points = 9;
    const auto grid = RandomGrid(points, 3, 3, 5);
    const cIpol3D ip(points, 3, 3, false);
    Nemro::TestSupport::Random rnd(23);
    // Node lookup with the last input varying fastest, the same order the kernels expect.
    auto node = [&](int x, int y, int z, int o) { return double(grid[((x * points + y) * points + z) * 3 + o]); };
    for (int i = 0; i < 3000; ++i) {
        uint16_t in[3];
        for (uint16_t& v : in)
            v = uint16_t(rnd.uniform(0, 65535));
        uint16_t out[3];
        Evaluate(ip, in, out, grid);
        double f[3], c[3];
        int k[3];
        for (int d = 0; d < 3; ++d) {
            f[d] = in[d] * (points - 1) / 65535.0;
            // The cell is held at points - 2 so that 65535 falls in the last cell with a fraction
            // of 1 (position 8 becomes cell 7 plus 1.0) and the corner k + 1 still exists.
            k[d] = std::min(int(f[d]), points - 2);
            c[d] = f[d] - k[d];
        }
        for (int o = 0; o < 3; ++o) {
            double v = 0;
            for (int corner = 0; corner < 8; ++corner) {
                const int a = corner >> 2 & 1, b = corner >> 1 & 1, e = corner & 1;
                // Each corner is weighted by the product of its three axis fractions, and the
                // eight weights add up to 1. The kernel works in integers and rounds on the way,
                // so the check below allows 4 steps against this floating-point sum.
                v += node(k[0] + a, k[1] + b, k[2] + e, o) * (a ? c[0] : 1 - c[0]) * (b ? c[1] : 1 - c[1]) * (e ? c[2] : 1 - c[2]);
            }
            ASSERT_NEAR(out[o], v, 4.0) << i;
        }
    }
}

TEST(Grid, CornersAndInnerNodes)
{
    const int points = 33;
    const auto grid = RandomGrid(points, 3, 3, 7);
    for (bool tetra : {false, true}) {
        const cIpol3D ip(points, 3, 3, tetra);
        uint16_t zero[3] = {0, 0, 0}, full[3] = {65535, 65535, 65535}, out[3];
        // Input 0 must return the first node and 65535 the last one exactly, in both the trilinear
        // and the tetrahedral kernel.
        Evaluate(ip, zero, out, grid);
        for (int o = 0; o < 3; ++o)
            EXPECT_EQ(out[o], grid[o]);
        Evaluate(ip, full, out, grid);
        for (int o = 0; o < 3; ++o)
            EXPECT_EQ(out[o], grid[grid.size() - 3 + o]);
    }
    // 32768 on a 33-point axis is cell 16 with rest 16.
    const std::vector<uint16_t> ramp = {0, 65535};
    std::vector<uint16_t> axis(33);
    for (int i = 0; i < 33; ++i)
        axis[i] = uint16_t(i * 1000);
    const cIpol3D one(33, 1, 1, false);
    uint16_t in[1] = {32768}, out[1];
    Evaluate(one, in, out, axis);
    // Node 16 holds 16000 and the next is 1000 higher. The rest of 16 adds (16000 + 32768) >> 16 =
    // 0, so the expected output is 16000.
    EXPECT_EQ(out[0], 16000 + ((1000 * 16 + 32768) >> 16));
}

TEST(Grid, TetrahedralCasesAgreeOnTheDiagonal)
{
    // With equal rests every tetrahedron gives c1 + c2 + c3 = D111 - D000.
    const int points = 5;
    const auto grid = RandomGrid(points, 3, 3, 9);
    const cIpol3D ip(points, 3, 3, true);
    // The loop stops before 65535, which would give cell 4 with rest 0 and put n111 outside the
    // grid. The last value used, 65278, is in cell 3.
    for (uint32_t v = 0; v < 65535; v += 257) {
        uint16_t in[3] = {uint16_t(v), uint16_t(v), uint16_t(v)}, out[3];
        Evaluate(ip, in, out, grid);
        const uint32_t p = v * (points - 1);
        // Rescales from 65535 to 65536 steps per cell, so that the cell is in the upper 16 bits.
        // For v = 16448, p = 65792 and q = 65793, which is cell 1 with rest 257.
        const uint32_t q = p + (p + 32767) / 65535;
        const int cell = q >> 16;
        const int64_t rest = q & 0xFFFF;
        const int n000 = ((cell * points + cell) * points + cell) * 3;
        const int n111 = (((cell + 1) * points + cell + 1) * points + cell + 1) * 3;
        for (int o = 0; o < 3; ++o) {
            // The difference can be negative and its product with rest can pass 32 bits, so both
            // are kept as signed 64-bit values.
            const int64_t d = int64_t(grid[n111 + o]) - grid[n000 + o];
            ASSERT_EQ(out[o], uint16_t(grid[n000 + o] + (d * rest + 32767) / 65535)) << v;
        }
    }
}

TEST(Grid, FourInputsAtLastSlab)
{
    const int points = 5;
    const auto grid = RandomGrid(points, 4, 3, 11);
    const cIpol3D ip4(points, 4, 3, false);
    const cIpol3D ip3(points, 3, 3, true);
    // The first input varies slowest, so its top node owns the final points^3 * 3 samples. With
    // the first input at 65535, the four-input kernel must give exactly what the three-input
    // tetrahedral kernel gives on this part alone.
    const std::vector<uint16_t> lastSlab(grid.end() - points * points * points * 3, grid.end());
    Nemro::TestSupport::Random rnd(24);
    for (int i = 0; i < 200; ++i) {
        uint16_t in[4] = {65535, uint16_t(rnd.uniform(0, 65535)), uint16_t(rnd.uniform(0, 65535)), uint16_t(rnd.uniform(0, 65535))};
        uint16_t out[3], ref[3];
        Evaluate(ip4, in, out, grid);
        Evaluate(ip3, in + 1, ref, lastSlab);
        for (int o = 0; o < 3; ++o)
            ASSERT_EQ(out[o], ref[o]);
    }
}

TEST(Grid, PatchIndex)
{
    const cIpol3D ip(33, 3, 3, false);
    // 0xFF00 falls at 65280 * 32 / 65535 = 31.875 on a 33-point axis. That is between nodes, so
    // there is no entry to patch and the result is -1.
    const uint16_t labWhite[3] = {0xFF00, 0x8080, 0x8080};
    EXPECT_EQ(ip.PatchLUTIndex(labWhite, 3), -1);
    const uint16_t full[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    // The index counts samples, not nodes: the last node starts at 35936 * 3 = 107808.
    EXPECT_EQ(ip.PatchLUTIndex(full, 3), (33 * 33 * 33 - 1) * 3);
    const uint16_t zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(ip.PatchLUTIndex(zero, 3), 0);
    const cIpol3D ip4(3, 4, 2, false);
    const uint16_t mid[4] = {0, 0xFFFF, 0, 0xFFFF};
    // 65535 * 2 / 65535 in single precision lands on node 2 exactly.
    EXPECT_EQ(ip4.PatchLUTIndex(mid, 4), 2 * ip4.strides[2] + 2 * ip4.strides[0]);
    MessageCapture capture;
    EXPECT_EQ(ip.PatchLUTIndex(zero, 2), -1);
    EXPECT_TRUE(capture.contains("(internal) 2 Channels are not supported on PatchLUT\n"));
}

// The row kernels of EvalTetrahedral8Row the processor runs: AVX-512, AVX2, the two-pixel SSE2
// kernel and one pixel at a time (duplicates where the processor lacks one are left out).
std::vector<cIpol3D::eRow8Kernel> Row8Kernels()
{
    std::vector<cIpol3D::eRow8Kernel> kernels;
    std::vector<cIpol3D::eRow8Kernel> seen;
    for (auto k : {cIpol3D::eRow8Kernel::AVX512, cIpol3D::eRow8Kernel::AVX2, cIpol3D::eRow8Kernel::SSE2,
                   cIpol3D::eRow8Kernel::Plain}) {
        cmmPathOptions.change([&](CmmPathOptions& o) { o.row8Kernel = k; });
        const auto used = cIpol3D::Row8KernelInUse();
        // The list keeps the requested setting but compares the kernel really in use. If a request
        // for AVX512 ends up running AVX2, the later AVX2 request is dropped as a repeat.
        if (std::find(seen.begin(), seen.end(), used) == seen.end()) {
            seen.push_back(used);
            kernels.push_back(k);
        }
    }
    // The options are shared by the whole process, so the last setting tried must not stay behind
    // for later code.
    cmmPathOptions.change([&](CmmPathOptions& o) { o.row8Kernel = cIpol3D::eRow8Kernel::Best; });
    return kernels;
}

// Holds the row kernel to one choice for a scope.
struct Row8KernelScope {
    explicit Row8KernelScope(cIpol3D::eRow8Kernel k) { cmmPathOptions.change([&](CmmPathOptions& o) { o.row8Kernel = k; }); }
    // This returns to Best and not to the setting found on entry. When scopes are nested, the end
    // of the inner one therefore also cancels the outer one's choice.
    ~Row8KernelScope() { cmmPathOptions.change([&](CmmPathOptions& o) { o.row8Kernel = cIpol3D::eRow8Kernel::Best; }); }
};

// Words of the 256 samples of each axis: identity (s * 257), or a mix of 0, 65535, words that
// hit nodes exactly and arbitrary values.
void AxisWords(uint16_t (&words)[3][256], int points, bool identity, Nemro::TestSupport::Random& rnd)
{
    for (auto& axis : words)
        for (int v = 0; v < 256; ++v) {
            if (identity) {
                // Multiplying by 257 spreads 8 bits evenly over 16, so 0 stays 0 and 255 becomes
                // 65535.
                axis[v] = uint16_t(v * 257);
                continue;
            }
            const int kind = rnd.uniform(0, 9);
            const int node = rnd.uniform(0, points - 1);
            // Three kinds in ten are special: 0, 65535 and the word nearest to a node's position.
            // For node 16 of 33 that is (16 * 65535 + 16) / 32 = 32768.
            axis[v] = kind == 0 ? 0
                    : kind == 1 ? 65535
                    : kind == 2 ? uint16_t((node * 65535 + (points - 1) / 2) / (points - 1))
                                : uint16_t(rnd.uniform(0, 65535));
        }
}

// The 8-bit row kernels against the 16-bit kernel on the axes' words, for every one of the 2^24
// colours: a wild grid (corner differences of both signs and full size, so the weighted sums
// fall below the cell's origin), a smooth one and the smallest; words that hit nodes exactly,
// both ends and arbitrary values. Rows of odd and even lengths, other samples left alone; every
// kernel the processor runs.
TEST(Grid, Tetrahedral8RowMatchesThe16BitKernelForEveryColour)
{
    struct sCase {
        int points;
        bool wild;
        bool identityWords;
    };
    const sCase cases[] = {{33, true, false}, {17, false, true}, {2, true, false}};
    const auto kernels = Row8Kernels();
    Nemro::TestSupport::Random rnd(815);
    for (const sCase& c : cases) {
        const auto grid = c.wild ? RandomGrid(c.points, 3, 3, uint64_t(c.points) * 7) : SmoothGrid(c.points, 3, 3);
        const cIpol3D ip(c.points, 3, 3, true);
        uint16_t words[3][256];
        AxisWords(words, c.points, c.identityWords, rnd);
        uint16_t const* rows[3] = {words[0], words[1], words[2]};
        auto axes = std::make_unique<cIpol3D::sAxes8>();
        ip.MakeAxes8(rows, grid.data(), *axes);
        // Without these nodes the rows would go to the SSE2 kernel under every setting, and the
        // wider kernels would pass without having run.
        ASSERT_FALSE(axes->nodes4.empty());

        // Source pixels of four bytes, samples in the order b, r, g; results into four bytes
        // with a sentinel in the first.
        const int srcPos[3] = {1, 2, 0}, dstPos[3] = {3, 1, 2};
        std::vector<uint8_t> src(65536 * 4), dst(65536 * 4), want(65536 * 3);
        for (int r = 0; r < 256; ++r) {
            for (int i = 0; i < 65536; ++i) {
                // The byte positions must agree with srcPos: red in byte 1, green in byte 2, blue
                // in byte 0. Red is fixed per pass and i supplies the other two, so 256 passes
                // cover all 2^24 colours. Byte 3 holds a filler that must not affect the result.
                src[i * 4 + 1] = uint8_t(r);
                src[i * 4 + 2] = uint8_t(i >> 8);
                src[i * 4 + 0] = uint8_t(i);
                src[i * 4 + 3] = 0xEE;
                const uint16_t in[3] = {words[0][r], words[1][i >> 8], words[2][i & 255]};
                uint16_t out[3];
                ip.EvalTetrahedral16(in, out, grid.data());
                // Reduces the 16-bit reference to 8 bits the way the row kernels must: 129 gives
                // 0, 130 gives 1 and 65535 gives 255.
                for (int o = 0; o < 3; ++o) want[i * 3 + o] = uint8_t((out[o] + 127) / 257);
            }
            for (const auto kernel : kernels) {
                Row8KernelScope scope(kernel);
                // Refilled for each kernel, so that correct bytes left by the previous one cannot
                // hide a missing write.
                std::fill(dst.begin(), dst.end(), uint8_t(0x5A));
                // Row lengths run 1, 2, up to 67 and start again at 1, which exercises the
                // leftover pixels after full vector blocks. at moves on by the old length before
                // len changes, and n cuts the last row at the end of the buffer.
                for (int at = 0, len = 1; at < 65536; at += len, len = len % 67 + 1) {
                    const int n = std::min(len, 65536 - at);
                    ip.EvalTetrahedral8Row(*axes, grid.data(), src.data() + at * 4, 4, srcPos, dst.data() + at * 4, 4,
                                           dstPos, n);
                }
                // Mismatches are summed and asserted once per pass, as an assertion for each of
                // the 2^24 colours and their bytes would be slow.
                int wrong = 0;
                for (int i = 0; i < 65536; ++i) {
                    wrong += dst[i * 4] != 0x5A;
                    for (int o = 0; o < 3; ++o) wrong += dst[i * 4 + dstPos[o]] != want[i * 3 + o];
                }
                ASSERT_EQ(wrong, 0) << c.points << " points, red " << r << ", kernel " << int(kernel);
            }
        }
    }
}

// Every kernel against one pixel at a time over the layouts the vector kernels take (three or
// four samples a pixel in and out, colour samples in any order) and one they leave to the others
// (five samples): row lengths 1..65 and longer, rows starting at every offset within 4 bytes,
// rows converted in place. Bytes outside the colour samples, before the row and after it stay
// as they were. Grids: wild with arbitrary words, the smallest, and one too large for the padded
// nodes (its rows take the SSE2 kernel under every setting); one of 0 and 65535 only, whose
// weighted sums reach both ends of 32 bits.
TEST(Grid, Tetrahedral8RowKernelsAgreeOnEveryLayout)
{
    struct sLayout {
        int srcStep;
        int srcPos[3];
        int dstStep;
        int dstPos[3];
    };
    const sLayout layouts[] = {
        {3, {0, 1, 2}, 3, {0, 1, 2}}, {3, {2, 1, 0}, 3, {0, 1, 2}}, {3, {1, 2, 0}, 3, {2, 0, 1}},
        {4, {0, 1, 2}, 4, {0, 1, 2}}, {4, {1, 2, 3}, 4, {2, 1, 0}}, {4, {3, 0, 2}, 4, {1, 3, 0}},
        {3, {0, 1, 2}, 4, {1, 2, 3}}, {4, {2, 1, 0}, 3, {2, 1, 0}}, {5, {0, 2, 4}, 4, {0, 1, 2}},
        {3, {0, 1, 2}, 5, {4, 1, 2}},
    };
    enum eValues { kRandom, kSmooth, kEnds };
    struct sGrid {
        int points;
        bool identityWords;
        eValues values;
    };
    const sGrid grids[] = {{33, false, kRandom}, {2, false, kRandom}, {3, false, kEnds}, {129, true, kSmooth}};
    const auto kernels = Row8Kernels();
    Nemro::TestSupport::Random rnd(4711);
    for (const sGrid& g : grids) {
        auto grid = g.values == kSmooth ? SmoothGrid(g.points, 3, 3) : RandomGrid(g.points, 3, 3, uint64_t(g.points));
        if (g.values == kEnds)
            for (uint16_t& v : grid) v = v < 32768 ? 0 : 65535;
        const cIpol3D ip(g.points, 3, 3, true);
        uint16_t words[3][256];
        AxisWords(words, g.points, g.identityWords, rnd);
        uint16_t const* rows[3] = {words[0], words[1], words[2]};
        auto axes = std::make_unique<cIpol3D::sAxes8>();
        ip.MakeAxes8(rows, grid.data(), *axes);
        // Of the four grids, only the one with 129 points has to come without padded nodes.
        ASSERT_EQ(axes->nodes4.empty(), g.points > 100);
        for (const sLayout& l : layouts) {
            std::vector<int> counts;
            // Each length up to 65 leaves a different remainder after vector blocks, and 200 and
            // 1027 add rows with many full blocks and a tail.
            for (int n = 1; n <= 65; ++n) counts.push_back(n);
            counts.insert(counts.end(), {200, 1027});
            for (int count : counts) {
                for (int offset = 0; offset < 4; ++offset) {
                    // The row starts at offset and not at pad, so up to 3 bytes lie before it and
                    // at least 77 after it. A write outside the row then lands in the buffer and
                    // shows up in the comparison.
                    const size_t pad = 40;
                    std::vector<uint8_t> src(pad + size_t(count) * size_t(l.srcStep) + pad);
                    for (auto& v : src) {
                        // Two draws in sixteen force 0 or 255, so the ends of the axes appear
                        // often even in short rows.
                        const int r = rnd.uniform(0, 15);
                        v = r == 0 ? 0 : r == 1 ? 255 : uint8_t(rnd.uniform(0, 255));
                    }
                    std::vector<uint8_t> base(pad + size_t(count) * size_t(l.dstStep) + pad);
                    for (auto& v : base) v = uint8_t(rnd.uniform(0, 255));
                    std::vector<uint8_t> want = base;
                    {
                        Row8KernelScope scope(cIpol3D::eRow8Kernel::Plain);
                        ip.EvalTetrahedral8Row(*axes, grid.data(), src.data() + offset, l.srcStep, l.srcPos,
                                               want.data() + offset, l.dstStep, l.dstPos, count);
                    }
                    // The reference changed the colour samples only.
                    for (size_t i = 0; i < base.size(); ++i) {
                        // The range test comes first, since i - offset would wrap for bytes before
                        // the row. With offset 1, a step of 4 and positions {1, 3, 0}, byte 3 is
                        // position 2 of its pixel and must stay unchanged.
                        const bool colour = i >= size_t(offset) && i < size_t(offset) + size_t(count) * size_t(l.dstStep)
                                            && std::count(l.dstPos, l.dstPos + 3, int((i - size_t(offset)) % size_t(l.dstStep)));
                        if (!colour) {
                            ASSERT_EQ(want[i], base[i]);
                        }
                    }
                    for (const auto kernel : kernels) {
                        Row8KernelScope scope(kernel);
                        std::vector<uint8_t> got = base;
                        ip.EvalTetrahedral8Row(*axes, grid.data(), src.data() + offset, l.srcStep, l.srcPos,
                                               got.data() + offset, l.dstStep, l.dstPos, count);
                        // Whole buffers are compared. Since both began as copies of base, this
                        // covers untouched bytes as well as colours.
                        ASSERT_EQ(got, want) << g.points << " points, steps " << l.srcStep << " to " << l.dstStep
                                             << ", " << count << " pixels at " << offset << ", kernel " << int(kernel);
                        // In-place conversion needs equal steps; otherwise writing one pixel could
                        // overwrite source pixels not yet read. Only the rest of this kernel's
                        // turn is skipped.
                        if (l.srcStep != l.dstStep) continue;
                        // In place: the source row's colour samples are replaced, the rest kept.
                        std::vector<uint8_t> row = src;
                        // The reference reads from src and writes to a separate copy, so it is
                        // free of overlap effects. The tested call uses one row for both, which
                        // works only if a kernel reads its pixels before writing over them.
                        std::vector<uint8_t> rowWant = src;
                        {
                            Row8KernelScope plain(cIpol3D::eRow8Kernel::Plain);
                            ip.EvalTetrahedral8Row(*axes, grid.data(), src.data() + offset, l.srcStep, l.srcPos,
                                                   rowWant.data() + offset, l.dstStep, l.dstPos, count);
                        }
                        // The end of the plain scope above has set the kernel back to Best, so the
                        // one under test must be chosen again. The outer scope resets it when this
                        // turn ends.
                        cmmPathOptions.change([&](CmmPathOptions& o) { o.row8Kernel = kernel; });
                        ip.EvalTetrahedral8Row(*axes, grid.data(), row.data() + offset, l.srcStep, l.srcPos,
                                               row.data() + offset, l.dstStep, l.dstPos, count);
                        ASSERT_EQ(row, rowWant) << g.points << " points in place, step " << l.srcStep << ", " << count
                                                << " pixels at " << offset << ", kernel " << int(kernel);
                    }
                }
            }
        }
    }
}
