// The step between the two sides of a colour transform inside the profile connection space:
// re-encoding between XYZ (1.15) and 16-bit Lab, absolute-colorimetric scaling and black-point
// compensation, all folded into one 15.16 matrix and offset. Also the black-point detection
// that feeds the compensation.
#pragma once

#include <cstdint>

#include "cmm/ColorMath.h"
#include "cmm/ICCTypes.h"
#include "cmm/Interpolation.h"

namespace Nemro::CMM {

class cProfile;

class cConversion {
public:
    enum eMode : int32_t {
        XYZRelative = 0,
        LabRelative = 1,
    };

    using Evaluator = void (cConversion::*)(unsigned short const* in, unsigned short* out) const;

    Evaluator evaluator = nullptr;
    mat33fixed_t matrix;
    vec3fixed_t offset;

    cConversion() = default;
    void swap(cConversion& other) noexcept;

    bool HasEvaluator() const { return evaluator != nullptr; }
    void Eval(unsigned short const* in, unsigned short* out) const { (this->*evaluator)(in, out); }

    // Arguments: absolute intent; input mode, black point, media white, illuminant, adaptation
    // matrix; the same for the output side; black-point compensation; adaptation state.
    void CalcEvaluator(bool absolute, eMode inMode, sCIEXYZ const& inBlack, sCIEXYZ const& inWhite,
                       sCIEXYZ const& inIlluminant, mat33real_t const& inAdaptation, eMode outMode,
                       sCIEXYZ const& outBlack, sCIEXYZ const& outWhite, sCIEXYZ const& outIlluminant,
                       mat33real_t const& outAdaptation, bool bpc, float adaptationState);

    void FromXYZRelLUT(bool absolute, sCIEXYZ const& inBlack, sCIEXYZ const& inWhite, sCIEXYZ const& inIlluminant,
                       mat33real_t const& inAdaptation, eMode outMode, sCIEXYZ const& outBlack,
                       sCIEXYZ const& outWhite, sCIEXYZ const& outIlluminant, mat33real_t const& outAdaptation,
                       bool bpc, float adaptationState, mat33real_t& m, vec3real_t& o);
    void FromLabRelLUT(bool absolute, sCIEXYZ const& inBlack, sCIEXYZ const& inWhite, sCIEXYZ const& inIlluminant,
                       mat33real_t const& inAdaptation, eMode outMode, sCIEXYZ const& outBlack,
                       sCIEXYZ const& outWhite, sCIEXYZ const& outIlluminant, mat33real_t const& outAdaptation,
                       bool bpc, float adaptationState, mat33real_t& m, vec3real_t& o);

    void XYZ2XYZ(unsigned short const* in, unsigned short* out) const;
    void XYZ2Lab(unsigned short const* in, unsigned short* out) const;
    void Lab2XYZ(unsigned short const* in, unsigned short* out) const;
    void Lab2XYZ2Lab(unsigned short const* in, unsigned short* out) const;
};

// Black point of `profile` for `intent`, relative to D50 (`d50`) or to the profile's media
// white. `lab` is a Lab profile on the D50 white used to build the measuring transforms.
// False, with (0, 0, 0), when the profile cannot serve the intent as an input.
bool DetectBlackPoint(sCIEXYZ& result, cProfile const& profile, icRenderingIntent intent, bool d50,
                      cProfile const* lab);

}  // namespace Nemro::CMM
