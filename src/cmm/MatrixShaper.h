// Matrix-shaper stages: per-channel tone curves and a 3x3 matrix run in 16-bit and 15.16
// fixed point, device to connection space (XYZ 1.15), connection space to device, or device to
// device for two RGB matrix-shaper profiles joined into one stage.
#pragma once

#include <cstdint>
#include <vector>

#include <QFlags>

#include "cmm/ColorMath.h"
#include "cmm/ICCTypes.h"
#include "cmm/Interpolation.h"

namespace Nemro::CMM {

class cGammaTable;
class cProfile;

enum eMtxShaper_Flags : uint32_t {
    WithMatrix = 1,
    WithCurves = 2,
    WithInputCurves = 4,
    ToPCS = 8,
    FromPCS = 16,
};

class cMatrixShaper {
public:
    using Evaluator = void (cMatrixShaper::*)(unsigned short const* in, unsigned short* out) const;

    QFlags<eMtxShaper_Flags> flags;
    mat33fixed_t matrix;
    cLinearIpol1D curveParams[3];
    std::vector<uint16_t> curves[3];
    cLinearIpol1D inputCurveParams[3];
    std::vector<uint16_t> inputCurves[3];
    Evaluator evaluator = nullptr;

    // The empty stage: no tables, identity matrix, no evaluator.
    cMatrixShaper() = default;
    cMatrixShaper(cMatrixShaper const&) = default;
    cMatrixShaper& operator=(cMatrixShaper const&) = default;
    ~cMatrixShaper() = default;
    // One curve set (`curves` may be null): applied before the matrix going to the connection
    // space, after it otherwise. Only the direction bits of `direction` are used.
    cMatrixShaper(mat33real_t const& m, cGammaTable const* curves, QFlags<eMtxShaper_Flags> direction);
    // Input curves before the matrix and output curves after it (either may be null).
    cMatrixShaper(mat33real_t const& m, cGammaTable const* inputCurves, cGammaTable const* outputCurves,
                  QFlags<eMtxShaper_Flags> direction);
    void swap(cMatrixShaper& other) noexcept;

    bool IsBuilt() const { return evaluator != nullptr; }
    void Eval(unsigned short const* in, unsigned short* out) const { (this->*evaluator)(in, out); }

    // Chooses the evaluator specialised for the parts in use.
    void CalcEvaluator();

    // Builders; on failure the result is the empty stage.
    static cMatrixShaper& BuildToPCS(cProfile const& profile, cMatrixShaper& result);
    static cMatrixShaper& BuildFromPCS(cProfile const& profile, cMatrixShaper& result);
    static cMatrixShaper& BuildNonePCS(cProfile const& input, cProfile const& output, cMatrixShaper& result);
    static cMatrixShaper& BuildGrayToPCS(cProfile const& profile, cMatrixShaper& result);
    static cMatrixShaper& BuildGrayFromPCS(cProfile const& profile, cMatrixShaper& result);

    // Evaluators: K is Int2Type<k>, k the set of WithMatrix, WithCurves and WithInputCurves.
    template <typename K>
    void Eval_ToPCS(unsigned short const* in, unsigned short* out) const;
    template <typename K>
    void Eval_FromPCS(unsigned short const* in, unsigned short* out) const;
    template <typename K>
    void Eval_NonePCS(unsigned short const* in, unsigned short* out) const;

private:
    void SetMatrix(mat33real_t const& m);
    static bool TakeCurves(cGammaTable const* src, std::vector<uint16_t>* dst, cLinearIpol1D* params);
};

}  // namespace Nemro::CMM

Q_DECLARE_OPERATORS_FOR_FLAGS(QFlags<Nemro::CMM::eMtxShaper_Flags>)
