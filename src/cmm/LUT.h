// Lookup-table pipelines: an ordered chain of optional stages (matrices, curve sets, a grid,
// re-encodings between the version-2 and version-4 Lab encodings) over 16-bit samples, with one
// evaluator chosen per change of the stages.
#pragma once

#include <cstdint>
#include <vector>

#include <QFlags>

#include "cmm/GammaTable.h"
#include "cmm/ICCTypes.h"
#include "cmm/Interpolation.h"

namespace Nemro::CMM {

enum eLUT_Flags : uint32_t {
    LUT_Matrix = 0x0001,
    LUT_TL1 = 0x0002,
    LUT_CLUT = 0x0004,
    LUT_TL2 = 0x0008,
    LUT_Matrix3 = 0x0400,
    LUT_TL3 = 0x0800,
    LUT_Matrix4 = 0x1000,
    LUT_TL4 = 0x2000,
    LUT_V4ToV2Out = 0x4000,
    LUT_V2ToV4In = 0x8000,
};

enum eSampler_Flags : uint32_t {
    Sampler_TL1 = 0x2,
    Sampler_TL2 = 0x8,
    Sampler_NoWrite = 0x40000000,
};
using SamplerFlags = QFlags<eSampler_Flags>;

// Called for every grid node with its inputs and (read and written) outputs; 0 stops.
using SamplerFn = int (*)(uint16_t const* in, uint16_t* out, void* cargo);

// Compile-time channel counts of the specialised evaluators.
template <int In, int Out>
struct Channels2Type {
    enum { inputs = In, outputs = Out };
};

class cLUT;
class cProcessing;
class cProfile;
using LutEvaluator = void (cLUT::*)(uint16_t const* in, uint16_t* out) const;

class cLUT {
public:
    static constexpr int kMaxChannels = 16;
    // Largest grid (in 16-bit samples) a table accepts: 128 MiB.
    static constexpr uint64_t kMaxGridSamples = uint64_t(1) << 26;

    uint32_t flags = 0;
    bool grayAxisFix = false;
    mat33fixed_t matrix;
    int32_t inputChannels = 0;
    cLinearIpol1D ipolTL1;
    cGammaTable curvesTL1[kMaxChannels];
    cIpol3D gridIpol;
    std::vector<uint16_t> gridData;
    GridEvaluator gridEval = nullptr;
    int32_t outputChannels = 0;
    cLinearIpol1D ipolTL2;
    cGammaTable curvesTL2[kMaxChannels];
    mat33fixed_t matrix3;
    vec3fixed_t offset3;
    cLinearIpol1D ipolTL3;
    cGammaTable curvesTL3[kMaxChannels];
    mat33fixed_t matrix4;
    vec3fixed_t offset4;
    cLinearIpol1D ipolTL4;
    cGammaTable curvesTL4[kMaxChannels];
    uint32_t tagType = icSigLut16Type;
    int32_t gridPrecision = 2;
    LutEvaluator lutEval = nullptr;

    cLUT() = default;
    // A table with a zeroed grid of `points` per input (no grid when points is 0).
    cLUT(int points, int inputs, int outputs, bool tetrahedral);
    cLUT(cLUT const&) = default;
    cLUT& operator=(cLUT const&) = default;
    ~cLUT() = default;
    void swap(cLUT& other) noexcept;

    // Usable for evaluation: an evaluator and both channel counts.
    bool IsValid() const { return lutEval != nullptr && inputChannels != 0 && outputChannels != 0; }
    void Eval(uint16_t const* in, uint16_t* out) const { (this->*lutEval)(in, out); }

    cLUT& Set3DGrid(int points, int inputs, int outputs, bool tetrahedral);
    cLUT& SetLinearTable(int set, cGammaTable const* curves);
    cLUT& SetMatrix(eLUT_Flags stage, mat33fixed_t const& m, vec3fixed_t const& offset = vec3fixed_t());
    void SetTetrahedralCLUT(bool on);
    // Chooses the grid kernel and the evaluator for the present stages. A table whose stages
    // do not fit together (channel counts, curve lengths, grid size) gets no evaluator.
    void CalcEvaluators();

    bool Sample3DGrid(SamplerFn sampler, void* cargo, SamplerFlags flags);
    void PatchLUT(uint16_t const* at, uint16_t const* values, int count, int channels);
    // Device values (3 or 4 inputs) whose Lab output is nearest to `target`; returns the
    // remaining colour difference.
    float EvalReverse(uint16_t const* target, uint16_t* result, uint16_t const* hint) const;

    // Tables sampled from chains of transforms (Proofing.cpp).
    // Input curves (set 1) that straighten the chain's input side, installed only when they
    // are suitable; `inputChannels` must be set. The processors are applied in order.
    void ComputePrelinearizationTables(cProcessing const** chain, int count);
    // Lab-to-Lab table through the proofing profile, or the empty table when the profile cannot
    // be used both ways.
    void ComputeSoftProof(cProfile const* proof, icRenderingIntent intent, cProfile const* lab);
    // One-output gamut-check table of `gamut`: 0 inside the gamut, the excess difference outside.
    // Indexed by Lab when `input` is null, else by the input profile's device values.
    void ComputeGamutWithInput(cProfile const* input, cProfile const* gamut, icRenderingIntent intent,
                               cProfile const* lab);

    // Evaluators, reached through `lutEval`.
    void EvalLUT_Empty(uint16_t const* in, uint16_t* out) const;
    void EvalLUT_CLUT(uint16_t const* in, uint16_t* out) const;
    void EvalLUT_TL1_CLUT(uint16_t const* in, uint16_t* out) const;
    void EvalLUT_Full(uint16_t const* in, uint16_t* out) const;
    template <int In, int Out>
    void EvalLUT_Empty_XX(uint16_t const* in, uint16_t* out) const;
    template <int In, int Out>
    void EvalLUT_TL1_CLUT_XX(uint16_t const* in, uint16_t* out) const;
    template <int In, int Out>
    void EvalLUT_Full_XX(uint16_t const* in, uint16_t* out) const;

private:
    bool StagesConsistent() const;
    template <int In, int Out>
    void EmptyImpl(uint16_t const* in, uint16_t* out) const;
    template <int In, int Out>
    void TL1CLUTImpl(uint16_t const* in, uint16_t* out) const;
    template <int In, int Out>
    void FullImpl(uint16_t const* in, uint16_t* out) const;
};

} // namespace Nemro::CMM
