// Colour transforms: convert 16-bit working words from the colour space of one ICC profile to
// that of another, through a joined RGB matrix-shaper, the pipeline through the profile
// connection space (with soft proofing and gamut alarm), or a precalculated device link sampled
// from it. A transform is built once and then only read; it is shared through cXForm::ptr_t.
//
// Row processors use three members: `routine` (null when the construction failed),
// `inputFormat` and `outputFormat` (CMM pixel-format codes, ColorFormat.h).
#pragma once

#include <cstdint>
#include <memory>

#include <QFlags>

#include "cmm/Conversion.h"
#include "cmm/ICCTypes.h"
#include "cmm/LUT.h"
#include "cmm/MatrixShaper.h"
#include "cmm/TagIO.h"
#include "datastorage/foundation/RefCounted.h"

namespace Nemro::CMM {

class cGammaTable;
class cProfile;

enum eXForm_Flags : uint32_t {
    XForm_GamutCheck = 0x0001,
    XForm_SoftProofing = 0x0002,
    XForm_BlackPointCompensation = 0x0004,
    XForm_PreserveBlack = 0x0008,
    XForm_MatrixInput = 0x0010,
    XForm_MatrixOutput = 0x0020,
    XForm_NoPrecalc = 0x0040,
    XForm_HighResPrecalc = 0x0080,
    XForm_LowResPrecalc = 0x0100,
    XForm_NoWhiteOnWhiteFixup = 0x0200,
    XForm_NoPrelinearization = 0x0400,
};

// Grid points per input of a precalculated table for a colour space and the resolution flags.
int ReasonableGridpointsByColorspace(icColorSpaceSignature space, QFlags<eXForm_Flags> flags);

class cXForm : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = SmartPtr<cXForm>;
    using Routine = void (cXForm::*)(unsigned short const* in, unsigned short* out) const;

    // The alarm colour written for colours outside the proofing gamut.
    static constexpr unsigned short kGamutAlarm = 0x8FFF;

    QFlags<eXForm_Flags> flags;
    unsigned inputFormat = 0;
    unsigned outputFormat = 0;
    bool inputIsV4 = false;
    bool outputIsV4 = false;
    icRenderingIntent intent = icRenderingIntent(0xFFFFFFFF);
    icRenderingIntent proofingIntent = icRenderingIntent(0xFFFFFFFF);
    unsigned short const* outputWhite = nullptr;
    icColorSpaceSignature inputSpace = icColorSpaceSignature(0xFFFFFFFF);
    icColorSpaceSignature outputSpace = icColorSpaceSignature(0xFFFFFFFF);
    // The evaluation routine converting one pixel; null when the transform is unusable.
    Routine routine = nullptr;
    Routine fromInput = nullptr;
    cConversion conversion;
    cConversion proofConversion;
    Routine toOutput = nullptr;
    cLUT inputLUT;
    cLUT outputLUT;
    cLUT gamutLUT;
    cLUT previewLUT;
    cLUT deviceLink;
    cLUT inputGamutLUT;
    cMatrixShaper inputShaper;
    cMatrixShaper outputShaper;
    cMatrixShaper smeltedShaper;
    cConversion::eMode inputPCS = cConversion::eMode(-1);
    cConversion::eMode proofPCS = cConversion::eMode(-1);
    cConversion::eMode outputPCS = cConversion::eMode(-1);
    float adaptationState = 0.0f;
    // The grid positions of 8-bit samples for a three-in, three-out table (built with the
    // precalculated table when it has that shape), and the table evaluator they were made for.
    std::unique_ptr<cIpol3D::sAxes8> axes8;
    LutEvaluator axes8Eval = nullptr;

    // An unusable transform.
    cXForm();
    // Builds the transform; it never throws for bad profiles: a transform that cannot be built
    // has a null `routine`. `proofing` may be null.
    cXForm(cProfile const* input, unsigned inputFormat, cProfile const* output, unsigned outputFormat,
           icRenderingIntent intent, QFlags<eXForm_Flags> flags, cProfile const* proofing = nullptr,
           icRenderingIntent proofingIntent = icAbsoluteColorimetric);
    ~cXForm() override;
    cXForm(cXForm const&) = delete;
    cXForm& operator=(cXForm const&) = delete;
    void swap(cXForm& other) noexcept;

    bool IsValid() const { return routine != nullptr; }
    // Runs `routine` on one pixel of working words (the output buffer holds at least 4 words).
    void Eval(unsigned short const* in, unsigned short* out) const { (this->*routine)(in, out); }

    // Converts `count` pixels of three 8-bit colour samples to three 8-bit colour samples,
    // exactly as `routine` on their working words (s * 257) rounded back to 8 bits would, when
    // the transform runs a precalculated three-in, three-out tetrahedral table; false, with
    // nothing written, otherwise. Sample i of pixel p is src[p * srcStep + srcPos[i]] (dst
    // likewise); other samples are left alone; src and dst may be the same row.
    bool Eval8(uint8_t const* src, int srcStep, int const srcPos[3], uint8_t* dst, int dstStep,
               int const dstPos[3], int count) const;

    // Evaluation routines.
    void DoNormal(unsigned short const* in, unsigned short* out) const;
    void DoMatrixShaper(unsigned short const* in, unsigned short* out) const;
    void DoPrecalc(unsigned short const* in, unsigned short* out) const;
    void DoPrecalc3Inputs(unsigned short const* in, unsigned short* out) const;
    void DoPrecalcTetra16(unsigned short const* in, unsigned short* out) const;
    void DoPrecalGamutCheck(unsigned short const* in, unsigned short* out) const;
    // Stage routines.
    void LUTtoPCS(unsigned short const* in, unsigned short* out) const;
    void ShaperMatrixToPCS(unsigned short const* in, unsigned short* out) const;
    void PCStoLUT(unsigned short const* in, unsigned short* out) const;
    void PCStoShaperMatrix(unsigned short const* in, unsigned short* out) const;

    // Construction steps.
    bool PickTransformRoutine(cProfile const& input, icTagSignature inputTag, cProfile const& output,
                              icTagSignature outputTag, cProfile const* proofing);
    void TakeConversionRoutines(cProfile const& input, cProfile const& output, cProfile const* proofing,
                                cProfile const* lab, bool blackPointCompensation);
    void CreateProof(cProfile const*& proofing, icTagSignature& outputTag, cProfile const* lab);

    // Precalculated device links.
    void PrecalculateDeviceLink(cLUT& result, QFlags<eXForm_Flags> flags) const;
    void PrecalculateBlackPreservingDeviceLink(cLUT& result, cProfile const* input, cProfile const* output,
                                               cProfile const* lab, QFlags<eXForm_Flags> flags) const;
    void BuildKToneCurve(cGammaTable& result, cProfile const* input, cProfile const* output, cProfile const* lab,
                         int points) const;
    bool FixWhiteMisalignment(cProfile const* proofing);
    void CreateDeviceLinkTransform(cProfile const& link, cProfile const* output, cProfile const* proofing);

private:
    void Precalculate(cProfile const* input, cProfile const* output, cProfile const* proofing, cProfile const* lab);
    void ChoosePrecalcRoutine();
    void WriteOutputWhite(unsigned short* out) const;
};

}  // namespace Nemro::CMM

Q_DECLARE_OPERATORS_FOR_FLAGS(QFlags<Nemro::CMM::eXForm_Flags>)
