/*
 * Runs colours through a table of optional stages on 16-bit words: matrices, per-channel curves
 * and a multidimensional grid. The building methods store a stage, set or clear its bit in `flags`
 * and let CalcEvaluators check that the stages fit and choose `lutEval`, the member function that
 * runs them. Set3DGrid comes before the curves, because it stores the channel counts that decide
 * how many curves are copied. Stages that do not fit leave `lutEval` null. Evaluation only reads
 * the table and works in local arrays, while sampling and patching rewrite grid values in place,
 * and EvalReverse searches for an input by evaluating the table repeatedly.
 */
#include "cmm/LUT.h"

#include <algorithm>
#include <utility>

#include <QtGlobal>

#include "cmm/ColorMath.h"

namespace Nemro::CMM {

namespace {

constexpr float kLutInv65535 = 1.5259022e-5f;

// Works on v[0..2] in place and leaves further channels alone, so the caller needs at least three;
// StagesConsistent checks that. The offset is added in 15.16 before narrowing, so a product
// outside 0..1 that the offset brings back is not clipped. A null `offset` means none.
inline void MatrixStage(mat33fixed_t const& m, vec3fixed_t const* offset, uint16_t* v)
{
    vec3fixed_t w;
    w.v[0] = Widen016To1516(v[0]);
    w.v[1] = Widen016To1516(v[1]);
    w.v[2] = Widen016To1516(v[2]);
    vec3fixed_t r = m * w;
    if (offset) {
        r.v[0] += offset->v[0];
        r.v[1] += offset->v[1];
        r.v[2] += offset->v[2];
    }
    v[0] = Narrow1516To016(r.v[0]);
    v[1] = Narrow1516To016(r.v[1]);
    v[2] = Narrow1516To016(r.v[2]);
}

// Converts 0..1 to 0..65535, rounding to nearest: 0.5 gives 32767.5 + 0.5 = 32768. Both limits are
// tested before the cast, since converting an out-of-range float to int is undefined.
uint16_t Encode16(float x)
{
    x = x * 65535.0f;
    x = x < 0.0f ? x - 0.5f : x + 0.5f;
    // Written as a negated comparison so that NaN, which fails every ordering test, also ends here
    // as 0.
    if (!(x > 0.0f))
        return 0;
    if (x >= 65535.0f)
        return 65535;
    return uint16_t(int(x));
}

// One parameter set serves all channels of a curve stage, so every curve must have exactly
// `entries` values. Two is the least that has an interval to interpolate in.
bool CurveSetFits(cLinearIpol1D const& ip, cGammaTable const* curves, int count)
{
    if (ip.entries < 2 || ip.domain != ip.entries - 1)
        return false;
    for (int i = 0; i < count; ++i)
        if (curves[i].table.size() != size_t(ip.entries))
            return false;
    return true;
}

} // namespace

cLUT::cLUT(int points, int inputs, int outputs, bool tetrahedral)
{
    Set3DGrid(points, inputs, outputs, tetrahedral);
}

void cLUT::swap(cLUT& o) noexcept
{
    // The evaluators are pointers to members and not bound to an object, so they stay right when
    // swapped along with the flags and data they were chosen for.
    std::swap(flags, o.flags);
    std::swap(grayAxisFix, o.grayAxisFix);
    std::swap(matrix, o.matrix);
    std::swap(inputChannels, o.inputChannels);
    std::swap(ipolTL1, o.ipolTL1);
    gridIpol.swap(o.gridIpol);
    gridData.swap(o.gridData);
    std::swap(gridEval, o.gridEval);
    std::swap(outputChannels, o.outputChannels);
    std::swap(ipolTL2, o.ipolTL2);
    std::swap(matrix3, o.matrix3);
    std::swap(offset3, o.offset3);
    std::swap(ipolTL3, o.ipolTL3);
    std::swap(matrix4, o.matrix4);
    std::swap(offset4, o.offset4);
    std::swap(ipolTL4, o.ipolTL4);
    for (int i = 0; i < kMaxChannels; ++i) {
        std::swap(curvesTL1[i], o.curvesTL1[i]);
        std::swap(curvesTL2[i], o.curvesTL2[i]);
        std::swap(curvesTL3[i], o.curvesTL3[i]);
        std::swap(curvesTL4[i], o.curvesTL4[i]);
    }
    std::swap(tagType, o.tagType);
    std::swap(gridPrecision, o.gridPrecision);
    std::swap(lutEval, o.lutEval);
}

// ---- building ------------------------------------------------------------------------------

cLUT& cLUT::Set3DGrid(int points, int inputs, int outputs, bool tetrahedral)
{
    // The counts are stored even when `points` is 0, because a table without a grid still needs
    // them for its curves and its copy from input to output.
    inputChannels = inputs;
    outputChannels = outputs;
    gridIpol = cIpol3D(points, inputs, outputs, tetrahedral);
    if (points == 0) {
        flags &= ~uint32_t(LUT_CLUT);
        gridData.clear();
    } else {
        flags |= LUT_CLUT;
        // Counted in 64 bits, with overflow reported as UINT64_MAX, so the limit test below also
        // rejects overflowing sizes. For 33 points, 3 inputs and 3 outputs it is 33 * 33 * 33 * 3
        // = 107811.
        const uint64_t total = cIpol3D::GridSamples(points, inputs, outputs);
        const bool countsOk = inputs >= 1 && inputs <= kMaxChannels && outputs >= 1 && outputs <= kMaxChannels;
        if (points < 2 || !countsOk || total > kMaxGridSamples) {
            // Checked before anything is allocated; the table keeps its grid flag with no
            // samples, so it stays without an evaluator.
            qCritical("cLUT: unsupported grid of %d points, %d inputs and %d outputs\n", points, inputs, outputs);
            gridData.clear();
        } else {
            // Only added elements become 0; values already in the vector keep their index,
            // whatever node that index now belongs to.
            gridData.resize(size_t(total), 0);
        }
    }
    CalcEvaluators();
    return *this;
}

// Sets 1 and 3 belong to the input side and take one curve per input, sets 2 and 4 one per output.
// `curves` must hold that many, and at least one, since the first is read for its length in any
// case. An unknown set number changes nothing.
cLUT& cLUT::SetLinearTable(int set, cGammaTable const* curves)
{
    cLinearIpol1D* ip = nullptr;
    cGammaTable* dst = nullptr;
    int k = 0;
    switch (set) {
    case 1: flags |= LUT_TL1; ip = &ipolTL1; dst = curvesTL1; k = inputChannels; break;
    case 2: flags |= LUT_TL2; ip = &ipolTL2; dst = curvesTL2; k = outputChannels; break;
    case 3: flags |= LUT_TL3; ip = &ipolTL3; dst = curvesTL3; k = inputChannels; break;
    case 4: flags |= LUT_TL4; ip = &ipolTL4; dst = curvesTL4; k = outputChannels; break;
    default: return *this;
    }
    // Only the first curve's length is taken here; if another differs, CurveSetFits fails in
    // CalcEvaluators and the table gets no evaluator.
    const int n = int(curves[0].table.size());
    *ip = cLinearIpol1D(n, n > 0 ? n - 1 : 0);
    // The counts may be out of range after a rejected grid; the clamp keeps the copy inside the
    // curve arrays.
    k = std::clamp(k, 0, int(kMaxChannels));
    for (int i = 0; i < k; ++i)
        dst[i] = curves[i];
    CalcEvaluators();
    return *this;
}

// A matrix within 0.0001 of identity is dropped as a stage instead of stored, which lets
// CalcEvaluators choose a shorter path. `offset` is used for the third and fourth matrix only.
cLUT& cLUT::SetMatrix(eLUT_Flags stage, mat33fixed_t const& m, vec3fixed_t const& offset)
{
    const bool identity = m.IsEqual(mat33fixed_t::Identity(), 0.0001f);
    const bool zeroOffset = offset.v[0] == 0 && offset.v[1] == 0 && offset.v[2] == 0;
    switch (stage) {
    case LUT_Matrix:
        if (!identity) {
            flags |= LUT_Matrix;
            matrix = m;
        } else if (flags & LUT_Matrix) {
            flags &= ~uint32_t(LUT_Matrix);
            matrix = mat33fixed_t::Identity();
        }
        break;
    case LUT_Matrix3:
    case LUT_Matrix4: {
        mat33fixed_t& dm = stage == LUT_Matrix3 ? matrix3 : matrix4;
        vec3fixed_t& dof = stage == LUT_Matrix3 ? offset3 : offset4;
        // Both conditions are needed: an identity matrix with a nonzero offset still shifts the
        // values and must remain a stage.
        if (identity && zeroOffset) {
            if (flags & stage) {
                flags &= ~uint32_t(stage);
                dm = mat33fixed_t::Identity();
                dof = vec3fixed_t();
            }
        } else {
            flags |= stage;
            dm = m;
            dof = offset;
        }
        break;
    }
    default:
        return *this;
    }
    CalcEvaluators();
    return *this;
}

void cLUT::SetTetrahedralCLUT(bool on)
{
    if (on == gridIpol.tetrahedral)
        return;
    // Refreshing the kernel is enough: the chosen `lutEval` calls through `gridEval` at each
    // evaluation, and the stages themselves have not changed.
    gridIpol.tetrahedral = on;
    if (flags & LUT_CLUT)
        gridEval = gridIpol.CalcEvaluator();
}

// The evaluators index their arrays without checks and rely on this test. The channel range comes
// first because the curve tests below loop up to those counts, and `gridEval` must already be
// current.
bool cLUT::StagesConsistent() const
{
    if (inputChannels < 0 || inputChannels > kMaxChannels || outputChannels < 0 || outputChannels > kMaxChannels)
        return false;
    // These two matrices run before the grid and so depend on the inputs; the fourth runs after it
    // and depends on the outputs.
    if ((flags & (LUT_Matrix | LUT_Matrix3)) && inputChannels < 3)
        return false;
    if ((flags & LUT_Matrix4) && outputChannels < 3)
        return false;
    if ((flags & LUT_TL1) && !CurveSetFits(ipolTL1, curvesTL1, inputChannels))
        return false;
    if ((flags & LUT_TL3) && !CurveSetFits(ipolTL3, curvesTL3, inputChannels))
        return false;
    if ((flags & LUT_TL2) && !CurveSetFits(ipolTL2, curvesTL2, outputChannels))
        return false;
    if ((flags & LUT_TL4) && !CurveSetFits(ipolTL4, curvesTL4, outputChannels))
        return false;
    if (flags & LUT_CLUT) {
        if (!gridEval || gridIpol.inputs != inputChannels || gridIpol.outputs != outputChannels)
            return false;
        // Catches a rejected grid, whose flag is set but whose data is empty.
        if (gridData.size() != cIpol3D::GridSamples(gridIpol.samples, gridIpol.inputs, gridIpol.outputs))
            return false;
    }
    return true;
}

// Must run after any change to flags, counts, curves or grid shape. The kernel is chosen first
// because StagesConsistent reads it, and `lutEval` is cleared before the test so that a failure
// cannot leave an earlier choice in force.
void cLUT::CalcEvaluators()
{
    gridEval = (flags & LUT_CLUT) ? gridIpol.CalcEvaluator() : nullptr;
    lutEval = nullptr;
    if (!StagesConsistent()) {
        qCritical("cLUT: table stages do not fit together\n");
        return;
    }

    const uint32_t stages = flags & ~uint32_t(LUT_V4ToV2Out | LUT_V2ToV4In);
    const int in = inputChannels, out = outputChannels;
    // Channel counts 1, 3 and 4 map to rows and columns 0, 1 and 2, so 3 inputs and 4 outputs take
    // table[1][2]. Other counts, and null entries, fall back to the version that reads its counts
    // at run time.
    auto pick = [in, out](LutEvaluator generic, LutEvaluator const table[3][3]) {
        auto slot = [](int n) { return n == 1 ? 0 : n == 3 ? 1 : n == 4 ? 2 : -1; };
        const int i = slot(in), o = slot(out);
        if (i >= 0 && o >= 0 && table[i][o])
            return table[i][o];
        return generic;
    };
    if (stages == 0) {
        static const LutEvaluator empty[3][3] = {
            {&cLUT::EvalLUT_Empty_XX<1, 1>, &cLUT::EvalLUT_Empty_XX<1, 3>, &cLUT::EvalLUT_Empty_XX<1, 4>},
            {&cLUT::EvalLUT_Empty_XX<3, 1>, &cLUT::EvalLUT_Empty_XX<3, 3>, &cLUT::EvalLUT_Empty_XX<3, 4>},
            {&cLUT::EvalLUT_Empty_XX<4, 1>, &cLUT::EvalLUT_Empty_XX<4, 3>, &cLUT::EvalLUT_Empty_XX<4, 4>},
        };
        lutEval = pick(&cLUT::EvalLUT_Empty, empty);
    } else if (flags == LUT_CLUT) {
        lutEval = &cLUT::EvalLUT_CLUT;
    } else if (flags == (LUT_TL1 | LUT_CLUT)) {
        static const LutEvaluator tl1[3][3] = {
            {&cLUT::EvalLUT_TL1_CLUT_XX<1, 1>, &cLUT::EvalLUT_TL1_CLUT_XX<1, 3>, &cLUT::EvalLUT_TL1_CLUT_XX<1, 4>},
            {&cLUT::EvalLUT_TL1_CLUT_XX<3, 1>, &cLUT::EvalLUT_TL1_CLUT_XX<3, 3>, &cLUT::EvalLUT_TL1_CLUT_XX<3, 4>},
            {&cLUT::EvalLUT_TL1_CLUT_XX<4, 1>, &cLUT::EvalLUT_TL1_CLUT_XX<4, 3>, &cLUT::EvalLUT_TL1_CLUT_XX<4, 4>},
        };
        lutEval = pick(&cLUT::EvalLUT_TL1_CLUT, tl1);
    } else {
        // The null row and column send full tables with a single input or output to the generic
        // version.
        static const LutEvaluator full[3][3] = {
            {nullptr, nullptr, nullptr},
            {nullptr, &cLUT::EvalLUT_Full_XX<3, 3>, &cLUT::EvalLUT_Full_XX<3, 4>},
            {nullptr, &cLUT::EvalLUT_Full_XX<4, 3>, &cLUT::EvalLUT_Full_XX<4, 4>},
        };
        lutEval = pick(&cLUT::EvalLUT_Full, full);
    }
}

// ---- evaluation ----------------------------------------------------------------------------

template <int In, int Out>
inline void cLUT::EmptyImpl(uint16_t const* in, uint16_t* out) const
{
    // A template count of 0 means the count is read from the table; a positive one fixes the loop
    // length at compile time.
    const int nIn = In > 0 ? In : inputChannels;
    const int nOut = Out > 0 ? Out : outputChannels;
    const int n = std::min(nIn, nOut);
    for (int i = 0; i < n; ++i)
        out[i] = in[i];
    // Outputs without a matching input become 0, so 1 input and 3 outputs give in[0], 0, 0.
    // Surplus inputs are dropped.
    for (int i = n; i < nOut; ++i)
        out[i] = 0;
}

template <int In, int Out>
inline void cLUT::TL1CLUTImpl(uint16_t const* in, uint16_t* out) const
{
    // `Out` is not needed here, as the grid parameters carry the output count. The curves write to
    // a local array, which leaves the caller's input unchanged.
    const int nIn = In > 0 ? In : inputChannels;
    uint16_t a[kMaxChannels];
    for (int i = 0; i < nIn; ++i)
        a[i] = ipolTL1.Eval016(in[i], curvesTL1[i].table.data());
    (gridIpol.*gridEval)(a, out, gridData.data());
}

// Applies the stages in a fixed order that does not follow their numbers: first matrix, TL1,
// Matrix3, TL3, grid, TL4, Matrix4, TL2, with the recodings at either end. The input is read
// completely before the output is written, so both may be the same buffer.
template <int In, int Out>
inline void cLUT::FullImpl(uint16_t const* in, uint16_t* out) const
{
    const int nIn = In > 0 ? In : inputChannels;
    const int nOut = Out > 0 ? Out : outputChannels;
    const uint32_t f = flags;
    uint16_t A[kMaxChannels], B[kMaxChannels];

    for (int i = 0; i < nIn; ++i)
        A[i] = in[i];
    // Scales by 257/256 with rounding: 0x8000 becomes 0x8080 and 0xFF00 becomes 0xFFFF. Larger
    // words are pinned, since 0xFF01 would already give 65536 and wrap to 0. A fourth channel is
    // not recoded.
    if (f & LUT_V2ToV4In) {
        for (int i = 0; i < std::min(3, nIn); ++i)
            A[i] = A[i] > 0xFF00 ? uint16_t(0xFFFF) : uint16_t((uint32_t(A[i]) * 257u + 128u) >> 8);
    }
    if (f & LUT_Matrix) {
        // Moves channels 1 and 2 down by 128, so 0x8080 becomes 0x8000. Words below 128 stop at 0
        // instead of wrapping to the top of the range.
        if (grayAxisFix) {
            A[1] = A[1] < 128 ? uint16_t(0) : uint16_t(A[1] - 128);
            A[2] = A[2] < 128 ? uint16_t(0) : uint16_t(A[2] - 128);
        }
        MatrixStage(matrix, nullptr, A);
    }
    if (f & LUT_TL1)
        for (int i = 0; i < nIn; ++i)
            A[i] = ipolTL1.Eval016(A[i], curvesTL1[i].table.data());
    if (f & LUT_Matrix3)
        MatrixStage(matrix3, &offset3, A);
    if (f & LUT_TL3)
        for (int i = 0; i < nIn; ++i)
            A[i] = ipolTL3.Eval016(A[i], curvesTL3[i].table.data());
    if (f & LUT_CLUT) {
        (gridIpol.*gridEval)(A, B, gridData.data());
    } else {
        const int n = std::min(nIn, nOut);
        for (int i = 0; i < n; ++i)
            B[i] = A[i];
        for (int i = n; i < nOut; ++i)
            B[i] = 0;
    }
    if (f & LUT_TL4)
        for (int o = 0; o < nOut; ++o)
            B[o] = ipolTL4.Eval016(B[o], curvesTL4[o].table.data());
    if (f & LUT_Matrix4)
        MatrixStage(matrix4, &offset4, B);
    if (f & LUT_TL2)
        for (int o = 0; o < nOut; ++o)
            B[o] = ipolTL2.Eval016(B[o], curvesTL2[o].table.data());
    // `o` runs on from the first loop into the second: up to three outputs are scaled by 256/257,
    // and the remainder is copied. This reverses the input recoding, with 0xFFFF giving 0xFF00 and
    // 0x8080 giving 0x8000.
    int o = 0;
    if (f & LUT_V4ToV2Out) {
        // A single-output (gamut) table re-encodes only the outputs it has.
        for (; o < std::min(3, nOut); ++o)
            out[o] = uint16_t((uint32_t(B[o]) * 256u + 128u) / 257u);
    }
    for (; o < nOut; ++o)
        out[o] = B[o];
}

void cLUT::EvalLUT_Empty(uint16_t const* in, uint16_t* out) const { EmptyImpl<0, 0>(in, out); }
// With no other stage there is nothing to prepare, so the caller's arrays go straight to the
// kernel.
void cLUT::EvalLUT_CLUT(uint16_t const* in, uint16_t* out) const { (gridIpol.*gridEval)(in, out, gridData.data()); }
void cLUT::EvalLUT_TL1_CLUT(uint16_t const* in, uint16_t* out) const { TL1CLUTImpl<0, 0>(in, out); }
void cLUT::EvalLUT_Full(uint16_t const* in, uint16_t* out) const { FullImpl<0, 0>(in, out); }

template <int In, int Out>
void cLUT::EvalLUT_Empty_XX(uint16_t const* in, uint16_t* out) const { EmptyImpl<In, Out>(in, out); }
template <int In, int Out>
void cLUT::EvalLUT_TL1_CLUT_XX(uint16_t const* in, uint16_t* out) const { TL1CLUTImpl<In, Out>(in, out); }
template <int In, int Out>
void cLUT::EvalLUT_Full_XX(uint16_t const* in, uint16_t* out) const { FullImpl<In, Out>(in, out); }

// The template bodies exist only in this source file, so the instantiations below let other
// translation units link to them. They cover the same channel pairs as the tables in
// CalcEvaluators.
#define NEMRO_LUT_INSTANTIATE(In, Out)                                                          \
    template void cLUT::EvalLUT_Empty_XX<In, Out>(uint16_t const*, uint16_t*) const;           \
    template void cLUT::EvalLUT_TL1_CLUT_XX<In, Out>(uint16_t const*, uint16_t*) const;
NEMRO_LUT_INSTANTIATE(1, 1)
NEMRO_LUT_INSTANTIATE(1, 3)
NEMRO_LUT_INSTANTIATE(1, 4)
NEMRO_LUT_INSTANTIATE(3, 1)
NEMRO_LUT_INSTANTIATE(3, 3)
NEMRO_LUT_INSTANTIATE(3, 4)
NEMRO_LUT_INSTANTIATE(4, 1)
NEMRO_LUT_INSTANTIATE(4, 3)
NEMRO_LUT_INSTANTIATE(4, 4)
#undef NEMRO_LUT_INSTANTIATE
template void cLUT::EvalLUT_Full_XX<3, 3>(uint16_t const*, uint16_t*) const;
template void cLUT::EvalLUT_Full_XX<3, 4>(uint16_t const*, uint16_t*) const;
template void cLUT::EvalLUT_Full_XX<4, 3>(uint16_t const*, uint16_t*) const;
template void cLUT::EvalLUT_Full_XX<4, 4>(uint16_t const*, uint16_t*) const;

// ---- sampling, patching and inversion ------------------------------------------------------

bool cLUT::Sample3DGrid(SamplerFn sampler, void* cargo, SamplerFlags sflags)
{
    // Calls `sampler` for each node in storage order with the node's input words and current
    // outputs. What it leaves in `out` is stored unless Sampler_NoWrite is set.
    const int P = gridIpol.samples;
    const int n = inputChannels;
    const int m = outputChannels;
    const uint64_t total = n <= 0 ? 1 : cIpol3D::GridSamples(P, n, 1);
    // Only a grid that is consistent with its table can be walked.
    if (!(flags & LUT_CLUT) || P < 2 || n > kMaxChannels || m < 1 || m > kMaxChannels
        || gridData.size() != total * uint64_t(m)) {
        qCritical("cLUT::Sample3DGrid, LUT has no usable grid\n");
        return false;
    }
    // A curve option takes effect only if the table has that stage. With TL1 the sampler sees the
    // input that the curve would map to the node; with TL2 it sees and returns values as they are
    // after the output curve.
    const bool tl1 = sflags.testFlag(Sampler_TL1) && (flags & LUT_TL1);
    const bool tl2 = sflags.testFlag(Sampler_TL2) && (flags & LUT_TL2);
    const bool write = !sflags.testFlag(Sampler_NoWrite);

    int coord[kMaxChannels] = {};
    uint16_t in[kMaxChannels], out[kMaxChannels];
    for (uint64_t node = 0; node < total; ++node) {
        for (int t = 0; t < n; ++t) {
            // Spreads the points evenly over 0..65535, rounded: with 33 points, coordinate 16
            // gives 16 * 65535 / 32 + 0.5 = 32768.
            in[t] = uint16_t(int(float(coord[t]) * 65535.0f / float(P - 1) + 0.5f));
            if (tl1)
                in[t] = curvesTL1[t].EvalReverse016(in[t]);
        }
        uint16_t* cell = gridData.data() + node * uint64_t(m);
        for (int o = 0; o < m; ++o)
            out[o] = tl2 ? curvesTL2[o].Eval016(cell[o]) : cell[o];
        // A return of 0 stops the walk; nodes already written keep their new values.
        if (sampler(in, out, cargo) == 0)
            return false;
        if (write)
            for (int o = 0; o < m; ++o)
                cell[o] = tl2 ? curvesTL2[o].EvalReverse016(out[o]) : out[o];
        // Next node: the last input varies fastest.
        for (int t = n - 1; t >= 0; --t) {
            // Counts like an odometer: with 3 points and 2 inputs, (0,2) is followed by (1,0).
            // This must match the order of `node`, or coordinates and cells would drift apart.
            if (++coord[t] < P)
                break;
            coord[t] = 0;
        }
    }
    return true;
}

void cLUT::PatchLUT(uint16_t const* at, uint16_t const* values, int count, int channels)
{
    // With input curves in front of the grid, `at` would no longer be a grid position, so such
    // tables are left unchanged. The refusals here are silent.
    if ((flags & LUT_TL1) || !(flags & LUT_CLUT))
        return;
    const int idx = gridIpol.PatchLUTIndex(at, channels);
    // The index is -1 for a point off the nodes. The end is computed in 64 bits so that a large
    // `count` cannot overflow the test.
    if (idx < 0 || count < 0 || uint64_t(idx) + uint64_t(count) > gridData.size())
        return;
    for (int k = 0; k < count; ++k)
        gridData[size_t(idx + k)] = values[k];
}

// Searches by Newton steps for the three inputs whose first three outputs, read as Lab, come
// closest to `target`, and returns the remaining colour difference. An unusable table also returns
// 0, the value of an exact match, but leaves `result` untouched, so callers should check validity
// first.
float cLUT::EvalReverse(uint16_t const* target, uint16_t* result, uint16_t const* hint) const
{
    if (!IsValid() || (inputChannels != 3 && inputChannels != 4) || outputChannels < 3) {
        qCritical("cLUT::EvalReverse, LUT is not valid\n");
        return 0.0f;
    }
    sCIELab goal;
    goal.SetFromFixed(target);
    // With four inputs the fourth is given by the caller and held fixed, leaving three unknowns
    // for three Lab values. target[3] is not read for three inputs.
    const uint16_t K = inputChannels == 4 ? target[3] : 0;

    float x[3] = {0.3f, 0.3f, 0.3f};
    // The fourth hint word is a switch and not a channel: nonzero means the first three are the
    // starting point. `hint` must therefore point to readable words even when no hint is given.
    if (hint[3] != 0)
        for (int i = 0; i < 3; ++i)
            x[i] = float(hint[i]) * kLutInv65535;

    auto labAt = [&](float const* p) {
        // Encoding rounds to 16 bits, so two positions less than one word apart can give the same
        // colour.
        uint16_t in[4] = {Encode16(p[0]), Encode16(p[1]), Encode16(p[2]), K};
        uint16_t out[kMaxChannels];
        Eval(in, out);
        sCIELab lab;
        lab.SetFromFixed(out);
        return lab;
    };

    // Starts huge so that the first point is accepted. Later points must be strictly better; the
    // first that is not ends the search, and the result stays at the last accepted one. An exact
    // hit therefore stops on the next round.
    float lastError = 1e20f;
    uint16_t lastResult[3] = {0, 0, 0};
    for (int it = 0; it < 30; ++it) {
        const sCIELab fx = labAt(x);
        const float error = fx.DeltaE(goal);
        if (error >= lastError)
            break;
        lastError = error;
        for (int i = 0; i < 3; ++i)
            lastResult[i] = Encode16(x[i]);

        // Rows are L, a and b, columns the three inputs.
        mat33real_t J;
        const sCIELab f0 = labAt(x);
        for (int j = 0; j < 3; ++j) {
            float xp[3] = {x[0], x[1], x[2]};
            xp[j] = x[j] < 0.999f ? xp[j] + 0.001f : xp[j] - 0.001f;
            const sCIELab fj = labAt(xp);
            J.m[0][j] = (fj.L - f0.L) / 0.001f;
            J.m[1][j] = (fj.a - f0.a) / 0.001f;
            J.m[2][j] = (fj.b - f0.b) / 0.001f;
        }
        vec3real_t d;
        d.v[0] = fx.L - goal.L;
        d.v[1] = fx.a - goal.a;
        d.v[2] = fx.b - goal.b;
        mat33real_t Jinv;
        // Without an inverse there is no direction to go, for example where the table is flat; the
        // point accepted above is still returned.
        if (!J.InverseTo(Jinv))
            break;
        const vec3real_t step = Jinv * d;
        // Each input is limited to 0..1 on its own, which keeps the next evaluation inside the
        // table's range.
        for (int i = 0; i < 3; ++i) {
            const float v = x[i] - step.v[i];
            x[i] = v > 1.0f ? 1.0f : v >= 0.0f ? v : 0.0f; // NaN also gives 0
        }
    }
    result[0] = lastResult[0];
    result[1] = lastResult[1];
    result[2] = lastResult[2];
    // Written for three inputs too, where it is 0, so `result` needs room for four words.
    result[3] = K;
    return lastError;
}

} // namespace Nemro::CMM
