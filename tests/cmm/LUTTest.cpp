// Lookup-table pipelines: evaluator choice, stage order, sampling, patching and inversion,
// with the stage chain compared against an lcms2 pipeline of the same stages.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "cmm/ColorMath.h"
#include "cmm/LUT.h"
#include "MessageCapture.h"
#include "support/Random.h"

using namespace Nemro::CMM;
using Nemro::CMM::Test::MessageCapture;

namespace {

// Passes Build one parameter, the exponent g. With g = 1 the curve is the identity, which several
// tests use to add a stage that leaves values unchanged apart from rounding.
cGammaTable GammaCurve(float g, int entries = 4096)
{
    cGammaTable c;
    const float p[1] = {g};
    c.Build(entries, 1, p);
    return c;
}

// The copies are identical, so a test that must tell one channel's curve from another has to build
// its set by hand, as ChainsMatchLcmsPipelines does.
std::vector<cGammaTable> Curves(int n, float g, int entries = 4096)
{
    return std::vector<cGammaTable>(size_t(n), GammaCurve(g, entries));
}

// Fills a grid with a smooth function of its node inputs.
int SmoothSampler(uint16_t const* in, uint16_t* out, void* cargo)
{
    // The cargo must point to an int holding the output count, and that int has to live until the
    // sampling call returns.
    const int outputs = *static_cast<int*>(cargo);
    for (int o = 0; o < outputs; ++o) {
        const double x = in[0] / 65535.0, y = in[1] / 65535.0, z = in[2] / 65535.0;
        // The value stays between 0.125 and 0.875 (0.5 with at most 0.3 and 0.075 either way), so
        // the clamp below never flattens the function. The o inside sin and cos gives every output
        // its own shape, which makes swapped channels visible.
        const double v = 0.5 + 0.3 * std::sin(2 * x + o) * std::cos(1.5 * y - o) + 0.15 * (z - 0.5);
        out[o] = uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
    }
    // A nonzero result tells Sample3DGrid to go on; zero stops it, as SamplingVisitsNodesInOrder
    // checks.
    return 1;
}


} // namespace

TEST(LUT, EmptyTableIsInvalid)
{
    cLUT lut;
    EXPECT_FALSE(lut.IsValid());
    EXPECT_EQ(lut.lutEval, nullptr);
    EXPECT_EQ(lut.tagType, uint32_t(icSigLut16Type));
    EXPECT_EQ(lut.gridPrecision, 2);
    MessageCapture capture;
    const uint16_t target[4] = {0x8000, 0x8000, 0x8000, 0};
    uint16_t result[4] = {1, 2, 3, 4};
    // The returned error is 0 here although nothing was solved, so a caller can't read 0 as a
    // perfect match without checking IsValid first. The result array keeps its old contents.
    EXPECT_EQ(lut.EvalReverse(target, result, target), 0.0f);
    EXPECT_TRUE(capture.contains("cLUT::EvalReverse, LUT is not valid\n"));
    EXPECT_EQ(result[0], 1);
}

// Follows lutEval and gridEval as stages are added. lutEval stands for the chain of stages and
// gridEval for the interpolation inside the grid stage, and the setters refresh both.
TEST(LUT, EvaluatorFollowsStages)
{
    cLUT lut(17, 3, 3, true);
    EXPECT_TRUE(lut.IsValid());
    EXPECT_EQ(lut.flags, uint32_t(LUT_CLUT));
    EXPECT_EQ(lut.lutEval, &cLUT::EvalLUT_CLUT);
    EXPECT_EQ(lut.gridEval, &cIpol3D::EvalTetrahedral16);
    const auto in3 = Curves(3, 1.0f);
    lut.SetLinearTable(1, in3.data());
    // The outer parentheses are needed: without them the preprocessor would take the comma in <3,
    // 3> as a separator between macro arguments.
    EXPECT_EQ(lut.lutEval, (&cLUT::EvalLUT_TL1_CLUT_XX<3, 3>));
    lut.SetLinearTable(2, in3.data());
    EXPECT_EQ(lut.lutEval, (&cLUT::EvalLUT_Full_XX<3, 3>));

    // Three inputs with two outputs have no specialised full chain, so the generic EvalLUT_Full is
    // expected in place of an _XX form.
    cLUT two(17, 3, 2, false);
    two.SetLinearTable(1, in3.data());
    two.SetLinearTable(2, in3.data());
    EXPECT_EQ(two.lutEval, &cLUT::EvalLUT_Full);
    EXPECT_EQ(two.gridEval, &cIpol3D::Eval3Inputs);

    cLUT four(9, 4, 3, false);
    EXPECT_EQ(four.gridEval, &cIpol3D::Eval4Inputs);
    four.SetTetrahedralCLUT(true); // changes nothing for four inputs but the flag
    EXPECT_EQ(four.gridEval, &cIpol3D::Eval4Inputs);
    EXPECT_TRUE(four.gridIpol.tetrahedral);

    cLUT three(9, 3, 3, false);
    // Switching the interpolation must replace the grid kernel alone. The chain evaluator is
    // remembered here to show that it does not depend on the tetrahedral setting.
    const LutEvaluator before = three.lutEval;
    three.SetTetrahedralCLUT(true);
    EXPECT_EQ(three.gridEval, &cIpol3D::EvalTetrahedral16);
    EXPECT_EQ(three.lutEval, before);
}

TEST(LUT, SpecialisedEvaluatorsEqualGenericOnes)
{
    Nemro::TestSupport::Random rnd(31);
    for (int in : {1, 3, 4}) {
        for (int out : {1, 3, 4}) {
            // One input gets 33 points and the others 9, which keeps the largest grid at 9^4 nodes
            // times 4 outputs, or 26244 values. The samples are overwritten in place, so the size
            // still fits the grid parameters and no CalcEvaluators call is needed.
            cLUT lut(in == 1 ? 33 : 9, in, out, true);
            for (uint16_t& v : lut.gridData)
                v = uint16_t(rnd.uniform(0, 65535));
            const auto ci = Curves(in, 1.8f);
            // The output curves have 256 entries against 4096 for the input curves, so an
            // evaluator that used one set's interpolation data for the other would give different
            // results.
            const auto co = Curves(out, 0.7f, 256);
            lut.SetLinearTable(1, ci.data());
            // The copy lets lut keep input curves alone while full gets both sets, so two chain
            // shapes are tested on the same grid.
            cLUT full = lut;
            full.SetLinearTable(2, co.data());
            for (int i = 0; i < 300; ++i) {
                uint16_t x[4], a[16], b[16];
                for (uint16_t& v : x)
                    v = uint16_t(rnd.uniform(0, 65535));
                // Eval goes through the evaluator picked for the table, while the direct call
                // below runs the generic one. Just the first out values are compared, because a
                // and b are uninitialised beyond them.
                lut.Eval(x, a);
                lut.EvalLUT_TL1_CLUT(x, b);
                for (int o = 0; o < out; ++o)
                    ASSERT_EQ(a[o], b[o]);
                full.Eval(x, a);
                full.EvalLUT_Full(x, b);
                for (int o = 0; o < out; ++o)
                    ASSERT_EQ(a[o], b[o]);
            }
        }
    }
}

TEST(LUT, WithoutStagesValuesAreCopied)
{
    cLUT oneToThree;
    // Zero points mean a table without a grid stage, which is allowed here, whereas a grid of one
    // point is refused in BadGridsAreRefusedWithoutEndingTheProcess.
    oneToThree.Set3DGrid(0, 1, 3, false);
    EXPECT_EQ(oneToThree.lutEval, (&cLUT::EvalLUT_Empty_XX<1, 3>));
    // The 9s are markers: out[1] and out[2] must come back as 0, which shows that outputs without
    // a matching input are written and not left alone.
    uint16_t in[4] = {1234, 5, 6, 7}, out[4] = {9, 9, 9, 9};
    oneToThree.Eval(in, out);
    EXPECT_EQ(out[0], 1234);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);

    // The re-encoding flags alone count as no stage: values pass unchanged.
    cLUT reenc;
    reenc.Set3DGrid(0, 3, 3, false);
    // Flags written directly bypass the setters, so CalcEvaluators has to be called by hand before
    // the evaluator reflects them.
    reenc.flags |= LUT_V4ToV2Out | LUT_V2ToV4In;
    reenc.CalcEvaluators();
    EXPECT_EQ(reenc.lutEval, (&cLUT::EvalLUT_Empty_XX<3, 3>));
    const uint16_t lab[3] = {0xFFFF, 0x8080, 0x1234};
    uint16_t r[3];
    reenc.Eval(lab, r);
    EXPECT_EQ(r[0], 0xFFFF);
    EXPECT_EQ(r[1], 0x8080);

    // A full chain without grid: 4 inputs to 3 outputs drops the fourth input.
    cLUT fourToThree;
    fourToThree.Set3DGrid(0, 4, 3, false);
    // The identity curves turn the table into one with a stage, which moves it from the empty
    // evaluator to the full chain. The checks allow a difference of 1 for interpolation between
    // the 4096 entries.
    const auto id = Curves(4, 1.0f);
    fourToThree.SetLinearTable(1, id.data());
    EXPECT_EQ(fourToThree.lutEval, (&cLUT::EvalLUT_Full_XX<4, 3>));
    const uint16_t cmyk[4] = {100, 200, 300, 400};
    uint16_t o3[3];
    fourToThree.Eval(cmyk, o3);
    EXPECT_NEAR(o3[0], 100, 1);
    EXPECT_NEAR(o3[2], 300, 1);
}

TEST(LUT, LabReEncodings)
{
    cLUT in;
    in.Set3DGrid(0, 3, 3, false);
    const auto id = Curves(3, 1.0f);
    // The identity curves are there because a re-encoding flag alone counts as no stage and would
    // leave the values unchanged.
    in.SetLinearTable(2, id.data());
    in.flags |= LUT_V2ToV4In;
    in.CalcEvaluators();
    struct Case { uint16_t v2, v4; };
    // The factor is 257/256: 0x8000 is 32768 and becomes 32896, or 0x8080, and 0xFF00 becomes
    // exactly 0xFFFF. From 0xFF01 upwards the product passes 65535 and has to stop there; a
    // wrapped result would turn the brightest values dark.
    const Case up[] = {{0xFF00, 0xFFFF}, {0xFF01, 0xFFFF}, {0xFFFF, 0xFFFF}, {0x8000, 0x8080}, {0, 0}};
    for (const Case& c : up) {
        const uint16_t x[3] = {c.v2, c.v2, c.v2};
        uint16_t y[3];
        in.Eval(x, y);
        EXPECT_EQ(y[0], c.v4) << c.v2;
        EXPECT_EQ(y[2], c.v4) << c.v2;
    }
    cLUT out;
    out.Set3DGrid(0, 3, 3, false);
    out.SetLinearTable(2, id.data());
    out.flags |= LUT_V4ToV2Out;
    out.CalcEvaluators();
    // The way back multiplies by 256/257, so 65535 becomes 65280, or 0xFF00. No result can exceed
    // that, so this direction needs no upper clamp case.
    const Case down[] = {{0xFF00, 0xFFFF}, {0x8000, 0x8080}, {0, 0}};
    for (const Case& c : down) {
        const uint16_t x[3] = {c.v4, c.v4, c.v4};
        uint16_t y[3];
        out.Eval(x, y);
        EXPECT_EQ(y[0], c.v2) << c.v4;
    }
    // A one-output table with the flag writes only its one output.
    cLUT gamut(5, 3, 1, true);
    const auto one = Curves(1, 1.0f);
    gamut.SetLinearTable(2, one.data());
    gamut.flags |= LUT_V4ToV2Out;
    gamut.CalcEvaluators();
    ASSERT_TRUE(gamut.IsValid());
    // The 7s mark memory the evaluator must not touch. Re-encoding three values regardless of the
    // output count would overwrite y[1].
    uint16_t y[4] = {7, 7, 7, 7};
    const uint16_t x[3] = {0, 0, 0};
    gamut.Eval(x, y);
    EXPECT_EQ(y[1], 7);
}

TEST(LUT, SetMatrix)
{
    cLUT lut(2, 3, 3, false);
    // A default mat33fixed_t is the identity in fixed point, where 65536 stands for 1.0. Adding 6
    // to every entry is a deviation of about 0.0001, which SetMatrix treats as no matrix at all.
    mat33fixed_t nearId;
    for (int i = 0; i < 9; ++i)
        nearId.m[i] += 6;
    lut.SetMatrix(LUT_Matrix, nearId);
    EXPECT_FALSE(lut.flags & LUT_Matrix);
    mat33fixed_t m;
    // 1000/65536 is about 0.015, well beyond what passes as identity, so this matrix becomes a
    // stage.
    m.m[1] = 1000;
    lut.SetMatrix(LUT_Matrix, m);
    EXPECT_TRUE(lut.flags & LUT_Matrix);
    EXPECT_EQ(lut.lutEval, (&cLUT::EvalLUT_Full_XX<3, 3>));
    // Setting a near-identity removes an existing stage: the flag is cleared, the stored matrix
    // becomes the exact identity and the evaluator falls back to the plain grid.
    lut.SetMatrix(LUT_Matrix, nearId);
    EXPECT_FALSE(lut.flags & LUT_Matrix);
    EXPECT_TRUE(lut.matrix.IsEqual(mat33fixed_t::Identity(), 0.0f));
    EXPECT_EQ(lut.lutEval, &cLUT::EvalLUT_CLUT);

    // An identity fourth matrix with an offset is a stage; the offset acts after the grid.
    cLUT off;
    off.Set3DGrid(0, 3, 3, false);
    vec3fixed_t offset;
    // The shifts run from left to right, so this is 65536 >> 4 = 4096.
    offset.v[2] = 1 << 16 >> 4; // 1/16
    off.SetMatrix(LUT_Matrix4, mat33fixed_t::Identity(), offset);
    EXPECT_TRUE(off.flags & LUT_Matrix4);
    EXPECT_FALSE(off.flags & LUT_Matrix3);
    const uint16_t x[3] = {1000, 2000, 3000};
    uint16_t y[3];
    off.Eval(x, y);
    EXPECT_EQ(y[0], 1000);
    EXPECT_EQ(y[2], 3000 + 4096 - 0); // 3000 widened, + 4096, narrowed back
    // With neither a matrix nor an offset left, the stage goes away and the stored offset is
    // zeroed too, so no old value can return with a later matrix.
    off.SetMatrix(LUT_Matrix4, mat33fixed_t::Identity(), vec3fixed_t());
    EXPECT_FALSE(off.flags & LUT_Matrix4);
    EXPECT_EQ(off.offset4.v[2], 0);
    off.SetMatrix(LUT_TL1, m); // not a matrix stage: nothing happens
    EXPECT_EQ(off.flags, 0u);
}

TEST(LUT, GrayAxisFix)
{
    cLUT lut;
    lut.Set3DGrid(0, 3, 3, false);
    mat33fixed_t m;
    // Halves the first channel and leaves the other two rows as identity. It also gives this table
    // without a grid a stage to evaluate.
    m.m[0] = 65536 / 2;
    lut.SetMatrix(LUT_Matrix, m);
    // Set after the evaluators were chosen and without a CalcEvaluators call, yet it takes effect,
    // so it is read during evaluation.
    lut.grayAxisFix = true;
    const uint16_t x[3] = {1000, 100, 1128};
    uint16_t y[3];
    // The second and third channels lose 128: 1128 becomes 1000, and 100 stops at 0 where it would
    // otherwise wrap. The first channel is merely halved by the matrix, from 1000 to 500.
    lut.Eval(x, y);
    EXPECT_EQ(y[1], 0);
    EXPECT_EQ(y[2], 1000);
    EXPECT_EQ(y[0], 500);
}

// A lut16-like chain (input curves, grid, output curves) and a lutAtoB-like chain (curves,
// grid, curves, matrix with offset, curves) against lcms2 pipelines of the same stages.
TEST(LUT, ChainsMatchLcmsPipelines)
{
    for (bool tetra : {true, false}) {
        const int points = 17;
        int outputs = 3;
        cLUT lut(points, 3, 3, tetra);
        // The grid is filled before any curves exist and with no sampler flags, so the samples are
        // the plain function values at the nodes.
        ASSERT_TRUE(lut.Sample3DGrid(&SmoothSampler, &outputs, SamplerFlags()));
        const float gin[3] = {2.2f, 1.8f, 1.0f}, gout[3] = {0.5f, 1.0f, 1.4f};
        cGammaTable cin[3], cout[3];
        cmsToneCurve *lin[3], *lout[3];
        for (int i = 0; i < 3; ++i) {
            cin[i] = GammaCurve(gin[i]);
            cout[i] = GammaCurve(gout[i]);
            // Both engines get the same tabulated entries, so a difference can come from
            // evaluation alone and not from how a gamma curve was tabulated.
            lin[i] = cmsBuildTabulatedToneCurve16(nullptr, 4096, cin[i].table.data());
            lout[i] = cmsBuildTabulatedToneCurve16(nullptr, 4096, cout[i].table.data());
        }
        lut.SetLinearTable(1, cin);
        lut.SetLinearTable(2, cout);
        ASSERT_EQ(lut.lutEval, (&cLUT::EvalLUT_Full_XX<3, 3>));

        cmsPipeline* pipe = cmsPipelineAlloc(nullptr, 3, 3);
        cmsPipelineInsertStage(pipe, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, lin));
        // The samples can be handed over as they are, because lcms2 also stores grids with the
        // last input varying fastest.
        cmsPipelineInsertStage(pipe, cmsAT_END, cmsStageAllocCLut16bit(nullptr, points, 3, 3, lut.gridData.data()));
        cmsPipelineInsertStage(pipe, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, lout));

        Nemro::TestSupport::Random rnd(41);
        for (int i = 0; i < 4000; ++i) {
            uint16_t x[3], y[3], r[3];
            for (uint16_t& v : x)
                v = uint16_t(rnd.uniform(0, 65535));
            lut.Eval(x, y);
            if (tetra) {
                // lcms2 (tetrahedral) runs mixed chains in floating point; the engine stays in
                // 16 bits, and the steep output curve magnifies the last bit.
                cmsPipelineEval16(x, r, pipe);
                for (int o = 0; o < 3; ++o)
                    ASSERT_NEAR(y[o], r[o], 24) << x[0] << "," << x[1] << "," << x[2];
            } else {
                // Trilinear: the same stages composed by hand.
                uint16_t a[3], b[3];
                for (int k = 0; k < 3; ++k)
                    a[k] = cin[k].Eval016(x[k]);
                // Calls the trilinear kernel directly, between input and output curves applied by
                // hand. The result must be equal to the bit, so the chain may not add a rounding
                // step between stages.
                lut.gridIpol.Eval3Inputs(a, b, lut.gridData.data());
                for (int o = 0; o < 3; ++o)
                    ASSERT_EQ(y[o], cout[o].Eval016(b[o]));
            }
        }
        // Freeing the pipeline frees its stages, but the tone curves were duplicated when the
        // stages were made, so the test still owns lin and lout and frees them itself.
        cmsPipelineFree(pipe);
        for (int i = 0; i < 3; ++i) {
            cmsFreeToneCurve(lin[i]);
            cmsFreeToneCurve(lout[i]);
        }
    }
}

TEST(LUT, MatrixWithOffsetMatchesLcms)
{
    cLUT lut;
    lut.Set3DGrid(0, 3, 3, false);
    const double md[9] = {0.6, 0.3, 0.1, -0.2, 1.1, 0.1, 0.05, 0.1, 0.8};
    const double od[3] = {0.01, -0.02, 0.05};
    mat33real_t mr;
    for (int i = 0; i < 9; ++i)
        mr.m[i / 3][i % 3] = float(md[i]);
    mat33fixed_t mf;
    mf = mr;
    vec3fixed_t of;
    // lcms2 takes offsets on a scale where 1.0 is full range, while the fixed vector uses 65536
    // for 1.0: 0.05 becomes 3277 and -0.02 becomes -1311.
    for (int i = 0; i < 3; ++i)
        of.v[i] = int32_t(std::lround(od[i] * 65536));
    lut.SetMatrix(LUT_Matrix3, mf, of);
    ASSERT_TRUE(lut.IsValid());

    cmsPipeline* pipe = cmsPipelineAlloc(nullptr, 3, 3);
    cmsPipelineInsertStage(pipe, cmsAT_END, cmsStageAllocMatrix(nullptr, 3, 3, md, od));
    Nemro::TestSupport::Random rnd(42);
    for (int i = 0; i < 3000; ++i) {
        uint16_t x[3], y[3], r[3];
        for (uint16_t& v : x)
            v = uint16_t(rnd.uniform(0, 65535));
        // Some inputs leave the range: a full first channel with the others at 0 gives -0.2 - 0.02
        // in the second output. Both engines have to clip at 0 and 65535 in the same way for the
        // tolerance of 2 to hold.
        lut.Eval(x, y);
        cmsPipelineEval16(x, r, pipe);
        for (int o = 0; o < 3; ++o)
            ASSERT_NEAR(y[o], r[o], 2);
    }
    cmsPipelineFree(pipe);
}

TEST(LUT, SamplingVisitsNodesInOrder)
{
    cLUT lut(33, 3, 3, false);
    struct Seen {
        std::vector<uint16_t> firstAxis;
        int calls = 0;
    } seen;
    // The lambda captures nothing, so it converts to the plain function pointer that Sample3DGrid
    // takes; its state travels through cargo. It returns its inputs as outputs, which makes the
    // grid itself show the node order.
    auto record = [](uint16_t const* in, uint16_t* out, void* cargo) -> int {
        auto* s = static_cast<Seen*>(cargo);
        if (in[1] == 0 && in[2] == 0)
            s->firstAxis.push_back(in[0]);
        ++s->calls;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        return 1;
    };
    ASSERT_TRUE(lut.Sample3DGrid(record, &seen, SamplerFlags()));
    EXPECT_EQ(seen.calls, 33 * 33 * 33);
    ASSERT_EQ(seen.firstAxis.size(), 33u);
    // Node i sits at i * 65535 / 32, rounded: node 1 is 2047.97 and becomes 2048, and node 16 is
    // 32767.5 and becomes 32768.
    EXPECT_EQ(seen.firstAxis[1], 2048);
    EXPECT_EQ(seen.firstAxis[2], 4096);
    EXPECT_EQ(seen.firstAxis[16], 32768);
    EXPECT_EQ(seen.firstAxis[32], 65535);
    // The last input varies fastest: node 1 is (0, 0, 2048).
    EXPECT_EQ(lut.gridData[3 + 2], 2048);
    // The middle input moves after 33 nodes of 3 outputs, so node 33 is (0, 2048, 0) and its
    // second output holds the 2048.
    EXPECT_EQ(lut.gridData[3 * 33 + 1], 2048);

    // A sampler that stops at once leaves the grid as it was.
    const std::vector<uint16_t> before = lut.gridData;
    auto stop = [](uint16_t const*, uint16_t* out, void*) -> int { out[0] = 1; return 0; };
    EXPECT_FALSE(lut.Sample3DGrid(stop, nullptr, SamplerFlags()));
    EXPECT_EQ(lut.gridData, before);
    auto scribble = [](uint16_t const*, uint16_t* out, void*) -> int { out[0] = out[1] = out[2] = 7; return 1; };
    // With Sampler_NoWrite the sampler still visits the nodes and the call succeeds, but its
    // outputs are dropped, so a grid can be walked without changing it.
    EXPECT_TRUE(lut.Sample3DGrid(scribble, nullptr, SamplerFlags(Sampler_NoWrite)));
    EXPECT_EQ(lut.gridData, before);
}

TEST(LUT, SamplingThroughCurves)
{
    cLUT lut(5, 3, 3, false);
    const auto cin = Curves(3, 2.0f);
    const auto cout = Curves(3, 0.5f);
    lut.SetLinearTable(1, cin.data());
    lut.SetLinearTable(2, cout.data());
    struct Cargo { std::vector<uint16_t> inputs; } cargo;
    auto sampler = [](uint16_t const* in, uint16_t* out, void* c) -> int {
        // Records the last input because it varies fastest: entry 1 then belongs to node 1 of that
        // axis, at 65535 / 4, rounded to 16384.
        static_cast<Cargo*>(c)->inputs.push_back(in[2]);
        out[0] = out[1] = out[2] = 40000;
        return 1;
    };
    // Evaluation applies the curves on both sides of the grid, so sampling has to undo them. The
    // sampler then sees values as they enter the table, and what it returns is what the output
    // curves later reproduce.
    ASSERT_TRUE(lut.Sample3DGrid(sampler, &cargo, SamplerFlags(Sampler_TL1) | Sampler_TL2));
    // Inputs are the inverse of the input curves at the node positions.
    EXPECT_EQ(cargo.inputs[1], cin[2].EvalReverse016(16384));
    // Outputs are stored through the inverse of the output curves.
    EXPECT_EQ(lut.gridData[0], cout[0].EvalReverse016(40000));
}

TEST(LUT, PatchLUT)
{
    cLUT lut(33, 3, 3, false);
    const uint16_t at[3] = {0xFFFF, 0, 0xFFFF};
    const uint16_t values[3] = {1, 2, 3};
    lut.PatchLUT(at, values, 3, 3);
    // The strides count single values, outputs included. With 33 points and 3 outputs the slowest
    // axis steps by 3267 and the fastest by 3, so the index is 32 * 3270 = 104640.
    const int idx = 32 * lut.gridIpol.strides[2] + 32 * lut.gridIpol.strides[0];
    EXPECT_EQ(lut.gridData[idx], 1);
    EXPECT_EQ(lut.gridData[idx + 2], 3);
    // None of these lies on a node: 0xFF00 * 32 / 65535 is 31.875 and 0x8080 gives about 16.06.
    // PatchLUT changes exact nodes, so the call has no effect and does not round to a neighbour.
    const uint16_t off[3] = {0xFF00, 0x8080, 0x8080};
    const std::vector<uint16_t> before = lut.gridData;
    lut.PatchLUT(off, values, 3, 3);
    EXPECT_EQ(lut.gridData, before);
    // Too many values for the last node are refused rather than written past the grid.
    const uint16_t last[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    const uint16_t many[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // The last node starts at 107808 in a grid of 107811 values, which leaves room for 3 of the 8.
    lut.PatchLUT(last, many, 8, 3);
    EXPECT_EQ(lut.gridData, before);

    // With input curves present the patch is not applied, even though these are the identity and
    // the point is node zero.
    const auto cin = Curves(3, 1.0f);
    lut.SetLinearTable(1, cin.data());
    const uint16_t zero[3] = {0, 0, 0};
    lut.PatchLUT(zero, values, 3, 3);
    EXPECT_EQ(lut.gridData[0], before[0]);
}

TEST(LUT, EvalReverseFindsDeviceValues)
{
    // An RGB -> Lab table sampled from a gamma-2.2 sRGB-like space.
    cLUT lut(17, 3, 3, true);
    auto toLab = [](uint16_t const* in, uint16_t* out, void*) -> int {
        float lin[3];
        for (int i = 0; i < 3; ++i)
            lin[i] = std::pow(in[i] / 65535.0f, 2.2f);
        const sCIEXYZ xyz(0.4361f * lin[0] + 0.3851f * lin[1] + 0.1431f * lin[2],
                          0.2225f * lin[0] + 0.7169f * lin[1] + 0.0606f * lin[2],
                          0.0139f * lin[0] + 0.0971f * lin[1] + 0.7141f * lin[2]);
        sCIELab lab;
        lab.Set(xyz);
        lab.ToFixed(out);
        return 1;
    };
    ASSERT_TRUE(lut.Sample3DGrid(toLab, nullptr, SamplerFlags()));

    Nemro::TestSupport::Random rnd(51);
    for (int i = 0; i < 50; ++i) {
        // Staying within 8000 to 60000 keeps the colours away from the grid's edges, where the
        // search has less room.
        const uint16_t rgb[3] = {uint16_t(rnd.uniform(8000, 60000)), uint16_t(rnd.uniform(8000, 60000)), uint16_t(rnd.uniform(8000, 60000))};
        uint16_t target[4] = {0, 0, 0, 0};
        lut.Eval(rgb, target);
        // The fourth element decides whether the hint counts: 0 here, so 1, 2, 3 are no starting
        // point, and 1 in the block at the end of this test.
        const uint16_t noHint[4] = {1, 2, 3, 0};
        uint16_t result[4] = {9, 9, 9, 9};
        const float err = lut.EvalReverse(target, result, noHint);
        EXPECT_LT(err, 1.0f) << i;
        EXPECT_EQ(result[3], 0);
        uint16_t back[3];
        lut.Eval(result, back);
        sCIELab a, b;
        a.SetFromFixed(target);
        b.SetFromFixed(back);
        // The returned error has to be the colour difference between the target and the table
        // evaluated at the result, so it is computed again from the outside.
        EXPECT_NEAR(a.DeltaE(b), err, 1e-3);
    }

    // With a hint at the answer the first point is already best.
    const uint16_t rgb[3] = {30000, 20000, 10000};
    uint16_t target[4];
    lut.Eval(rgb, target);
    // Eval fills three outputs for this table, so the fourth target element has to be set before
    // EvalReverse gets the array.
    target[3] = 0;
    const uint16_t hint[4] = {30000, 20000, 10000, 1};
    uint16_t result[4];
    const float err = lut.EvalReverse(target, result, hint);
    EXPECT_LT(err, 0.05f);
    EXPECT_NEAR(result[0], 30000, 2);
}

TEST(LUT, EvalReverseKeepsTheFourthInput)
{
    cLUT lut(9, 4, 3, false);
    auto cmykToLab = [](uint16_t const* in, uint16_t* out, void*) -> int {
        const float k = 1.0f - in[3] / 65535.0f;
        sCIELab lab(100.0f * k * (1.0f - 0.5f * in[0] / 65535.0f), 60.0f * (in[1] / 65535.0f - 0.5f), 60.0f * (in[2] / 65535.0f - 0.5f));
        lab.ToFixed(out);
        return 1;
    };
    ASSERT_TRUE(lut.Sample3DGrid(cmykToLab, nullptr, SamplerFlags()));
    // L* of 40 is encoded as 40 * 652.8 = 26112, and 0x8000 is neutral for a* and b*. The last
    // element is the fourth input to hold. With it at 8000 the sampler's L* doesn't go below about
    // 43.9, so the error is not checked, just the held value.
    const uint16_t target[4] = {uint16_t(40.0 * 652.8), 0x8000, 0x8000, 8000};
    const uint16_t hint[4] = {0, 0, 0, 0};
    uint16_t result[4];
    lut.EvalReverse(target, result, hint);
    EXPECT_EQ(result[3], 8000);
}

TEST(LUT, BadGridsAreRefusedWithoutEndingTheProcess)
{
    struct Case { int points, inputs, outputs; const char* message; };
    // Two inputs fail because no kernel exists for them, after a size that is still acceptable.
    // The other cases are turned down by the grid parameters themselves, several of which would
    // need more values than an integer can count.
    const Case cases[] = {
        {17, 2, 3, "Unsupported restoration (2 channels)\n"},
        {255, 8, 16, "cLUT: unsupported grid of 255 points, 8 inputs and 16 outputs\n"},
        {33, 20, 3, "cLUT: unsupported grid of 33 points, 20 inputs and 3 outputs\n"},
        {65535, 3, 3, "cLUT: unsupported grid of 65535 points, 3 inputs and 3 outputs\n"},
        {1, 3, 3, "cLUT: unsupported grid of 1 points, 3 inputs and 3 outputs\n"},
        {-5, 3, 3, "cLUT: unsupported grid of -5 points, 3 inputs and 3 outputs\n"},
        {17, 3, 0, "cLUT: unsupported grid of 17 points, 3 inputs and 0 outputs\n"},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        cLUT lut(c.points, c.inputs, c.outputs, true);
        EXPECT_FALSE(lut.IsValid()) << c.message;
        EXPECT_TRUE(capture.contains(c.message)) << c.message;
        EXPECT_LE(lut.gridData.size(), 17u * 17u * 3u);
        // Later setters do not make the broken table usable.
        const auto curves = Curves(16, 1.0f);
        lut.SetLinearTable(1, curves.data());
        // The setter recalculates the evaluators, so the table must stay invalid through that
        // recalculation too.
        EXPECT_FALSE(lut.IsValid()) << c.message;
    }
}

TEST(LUT, InconsistentCurveSetsAreRefused)
{
    MessageCapture capture;
    cLUT lut(5, 3, 3, false);
    cGammaTable empty[3];
    lut.SetLinearTable(1, empty);
    EXPECT_FALSE(lut.IsValid());
    EXPECT_TRUE(capture.contains("cLUT: table stages do not fit together\n"));

    cLUT mixed(5, 3, 3, false);
    // A curve set shares one set of interpolation parameters, so its curves must have the same
    // number of entries. Using 256 for the third curve would read past its 16.
    cGammaTable curves[3] = {GammaCurve(1.0f, 256), GammaCurve(1.0f, 256), GammaCurve(1.0f, 16)};
    mixed.SetLinearTable(2, curves);
    EXPECT_FALSE(mixed.IsValid());

    // A grid whose samples were resized by hand no longer matches its parameters.
    cLUT resized(5, 3, 3, false);
    // Five points, three inputs and three outputs need 375 values. The mismatch is noticed when
    // CalcEvaluators runs, not at the moment of the resize.
    resized.gridData.resize(10);
    resized.CalcEvaluators();
    EXPECT_FALSE(resized.IsValid());

    // A matrix stage on a one-channel table.
    cLUT gray;
    gray.Set3DGrid(0, 1, 1, false);
    mat33fixed_t m;
    // The matrix is far from identity, so it does count as a stage, and a stage of three channels
    // can't work on one.
    m.m[0] = 1000;
    gray.SetMatrix(LUT_Matrix, m);
    EXPECT_FALSE(gray.IsValid());
}

TEST(LUT, CopyAndSwapAreDeep)
{
    cLUT a(5, 3, 3, true);
    const auto curves = Curves(3, 2.2f);
    a.SetLinearTable(1, curves.data());
    a.gridData[7] = 1234;
    cLUT b = a;
    b.gridData[7] = 1;
    // At this position the gamma 2.2 curve is still 0, so 999 can't be there by chance when a is
    // checked.
    b.curvesTL1[0].table[10] = 999;
    EXPECT_EQ(a.gridData[7], 1234);
    EXPECT_NE(a.curvesTL1[0].table[10], 999);
    EXPECT_EQ(b.lutEval, a.lutEval);

    cLUT c;
    // c was empty, so after the swap b has to be the invalid table and c must carry b's edits
    // along with a working evaluator.
    c.swap(b);
    EXPECT_FALSE(b.IsValid());
    EXPECT_TRUE(c.IsValid());
    EXPECT_EQ(c.gridData[7], 1);
    EXPECT_EQ(c.curvesTL1[0].table[10], 999);
}
