/*
 * Builds a transform step by step and holds the routines that convert a pixel without a
 * precalculated table. The constructor picks a table tag or a matrix-shaper for each side, sets up
 * proofing, selects the stage routines and then derives the connection-space conversions from what
 * those steps settled. The steps pass their results on through members such as the PCS modes, the
 * tables and `routine`, so their order matters. Per pixel, DoNormal runs input stage, conversion,
 * gamut check, preview, second conversion and output stage, while DoMatrixShaper covers an RGB
 * pair in one evaluation.
 */
#include "cmm/XForm.h"

#include <utility>

#include <QtGlobal>

#include "cmm/ColorFormat.h"
#include "cmm/GammaTable.h"
#include "cmm/InternalProcessing.h"
#include "cmm/Profile.h"

namespace Nemro::CMM {

namespace {

// Stands for "no table on this side", which makes PickTransformRoutine use a matrix-shaper there.
constexpr icTagSignature kNoTag = icTagSignature(0);

// White of a colour space without end points: zeros for every possible output channel.
const unsigned short kZeroWhite[16] = {};

// The intent indexes the array directly, so it must be 0 to 3; the constructor rejects other
// values before any lookup.
icTagSignature Device2PCS(icRenderingIntent intent)
{
    // Absolute colorimetric shares the relative colorimetric table; the difference between the two
    // is made later, by the flag passed to CalcEvaluator.
    static const icTagSignature t[4] = {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigAToB1Tag};
    return t[intent];
}

icTagSignature PCS2Device(icRenderingIntent intent)
{
    static const icTagSignature t[4] = {icSigBToA0Tag, icSigBToA1Tag, icSigBToA2Tag, icSigBToA1Tag};
    return t[intent];
}

icTagSignature Preview(icRenderingIntent intent)
{
    static const icTagSignature t[4] = {icSigPreview0Tag, icSigPreview1Tag, icSigPreview2Tag, icSigPreview1Tag};
    return t[intent];
}

// The PCS encoding of a profile's connection space; anything but XYZ and Lab is logged and
// treated as XYZ.
cConversion::eMode PCSMode(cProfile const& profile)
{
    switch (uint32_t(profile.pcs)) {
    case icSigXYZData: return cConversion::XYZRelative;
    case icSigLabData: return cConversion::LabRelative;
    default:
        qCritical("Invalid PCS\n");
        return cConversion::XYZRelative;
    }
}

// A usable copy of the table under `sig`, or false.
bool CopyTable(cProfile const& profile, icTagSignature sig, cLUT& result)
{
    // The table is copied first and swapped in last, so `result` keeps its old content when the
    // tag is absent or its table is invalid.
    const cLUT* t = profile.Tag<cLUT>(sig);
    if (!t || !t->IsValid()) return false;
    cLUT copy(*t);
    result.swap(copy);
    return true;
}

// A format whose space bits are 0 states no colour space and so matches every profile.
bool SpaceMatches(unsigned format, icColorSpaceSignature space)
{
    const unsigned bits = PF_Space(format);
    return bits == 0 || bits == unsigned(ColorSpace_ICC2CMM(space));
}

// Working copies of the profile's values: black point detection overwrites `black` here, while the
// profile itself stays const.
struct sProfileValues {
    sCIEXYZ illuminant, white, black;
    mat33real_t adaptation;

    explicit sProfileValues(cProfile const& p)
        : illuminant(p.illuminant), white(p.mediaWhitePoint), black(p.mediaBlackPoint)
    {
        p.ChromaticAdaptationMatrix(adaptation);
    }
};

// Exact comparison without a tolerance: equal black points leave compensation nothing to do, so
// the callers then switch it off.
bool SameXYZ(sCIEXYZ const& a, sCIEXYZ const& b)
{
    return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

}  // namespace

// A table has points^channels nodes, so the grid gets coarser as channels are added: 33 points
// make 35,937 nodes for three channels, 17 points make 83,521 for four. The high flag wins when
// both are set. Low has no effect on one or four channels, and high none above four.
int ReasonableGridpointsByColorspace(icColorSpaceSignature space, QFlags<eXForm_Flags> flags)
{
    const int n = ChannelsOf(space);
    const bool high = flags.testFlag(XForm_HighResPrecalc);
    const bool low = !high && flags.testFlag(XForm_LowResPrecalc);
    if (n > 4) return low ? 6 : 7;
    if (n == 4) return high ? 23 : 17;
    if (n >= 2) return high ? 49 : low ? 17 : 33;
    return high ? 49 : 33;
}

cXForm::cXForm() = default;

cXForm::~cXForm() = default;

// Each early return leaves `routine` null, which is how callers learn that no transform was built.
// The device link branch is the exception: there CreateDeviceLinkTransform takes over the whole
// construction.
cXForm::cXForm(cProfile const* input, unsigned inFormat, cProfile const* output, unsigned outFormat,
               icRenderingIntent intent_, QFlags<eXForm_Flags> flags_, cProfile const* proofing,
               icRenderingIntent proofingIntent_)
    : flags(flags_), inputFormat(inFormat), outputFormat(outFormat), intent(intent_),
      proofingIntent(proofingIntent_)
{
    // Intents come from callers and from profile headers: one that names no intent makes an
    // unusable transform instead of indexing past the tag tables.
    if (uint32_t(intent) > icAbsoluteColorimetric || uint32_t(proofingIntent) > icAbsoluteColorimetric) {
        qCritical("CreateTransform: intent mismatch\n");
        return;
    }
    if (!input) qFatal("Input profile cannot be NULL!\n");
    // Handled before `output` is checked, since a link already joins both ends; `output` may
    // therefore still be null when it is passed on here.
    if (input->deviceClass == icSigLinkClass) {
        CreateDeviceLinkTransform(*input, output, proofing);
        return;
    }
    if (input->deviceClass == icSigNamedColorClass) {
        if (inputFormat != 10) qCritical("Named color needs FMT_NAMED_COLOR_INDEX\n");
        return;
    }
    if (!SpaceMatches(inputFormat, input->colorSpace)) {
        qCritical("Input profile is operating on wrong colorspace\n");
        return;
    }
    inputSpace = input->colorSpace;
    if (!output) qFatal("Output profile cannot be NULL!\n");
    if (output->deviceClass == icSigNamedColorClass) {
        qCritical("Named color profiles are not supported as output\n");
        return;
    }
    if (!SpaceMatches(outputFormat, output->colorSpace)) {
        qCritical("Output profile is operating on wrong colorspace\n");
        return;
    }
    outputSpace = output->colorSpace;

    unsigned short const* white = nullptr;
    // The fallback keeps `outputWhite` readable for WriteOutputWhite when the space has no known
    // end points.
    outputWhite = EndPointsBySpace(outputSpace, &white, nullptr) ? white : kZeroWhite;
    // The major version is in the top byte, so this is true from 4.0 on: 0x04200000 passes,
    // 0x02400000 does not.
    inputIsV4 = input->version > 0x03FFFFFF;
    outputIsV4 = output->version > 0x03FFFFFF;
    inputPCS = PCSMode(*input);
    outputPCS = PCSMode(*output);

    // Only a first choice: whether the output profile has this tag is checked further down, after
    // CreateProof may have replaced it with the proofing intent's tag.
    icTagSignature outputTag = PCS2Device(intent);
    icTagSignature inputTag = kNoTag;
    // Falls back to the perceptual table when the intent has none of its own. A perceptual intent
    // has just been looked up under that very tag, so it isn't tried twice. If neither exists, the
    // input side becomes a matrix-shaper.
    if (input->HasTag(Device2PCS(intent))) inputTag = Device2PCS(intent);
    else if (intent != icPerceptual && input->HasTag(icSigAToB0Tag)) inputTag = icSigAToB0Tag;

    sCIExyY d50;
    d50.Set(D50XYZ());
    const cProfile::ptr_t lab = cProfile::CreateLab(&d50);

    // CreateProof takes `proofing` by reference and clears it when no preview can be had; the
    // steps below then build an unproofed transform.
    if (proofing) CreateProof(proofing, outputTag, lab.get());

    // The matrix flags override whatever tables the profiles hold.
    if (flags.testFlag(XForm_MatrixInput)) inputTag = kNoTag;
    if (flags.testFlag(XForm_MatrixOutput)) {
        outputTag = kNoTag;
    } else if (outputTag != kNoTag && !output->HasTag(outputTag)) {
        // The perceptual table is tried next, or the forward table for an abstract profile without
        // one, and a matrix-shaper is the last resort.
        outputTag = icSigBToA0Tag;
        if (output->deviceClass == icSigAbstractClass && !output->HasTag(icSigBToA0Tag)) outputTag = icSigAToB0Tag;
        if (!output->HasTag(outputTag)) outputTag = kNoTag;
    }

    // Set before the call because PickTransformRoutine replaces it only for the joined RGB shaper.
    // A failure must clear it again, or the half-built transform would count as valid.
    routine = &cXForm::DoNormal;
    if (!PickTransformRoutine(*input, inputTag, *output, outputTag, proofing)) {
        routine = nullptr;
        return;
    }
    // Must follow PickTransformRoutine, which changes a side's PCS mode to XYZ when it uses a
    // shaper; the conversions are computed from those modes.
    TakeConversionRoutines(*input, *output, proofing, lab.get(), flags.testFlag(XForm_BlackPointCompensation));
    if (flags.testFlag(XForm_NoPrecalc)) return;
    Precalculate(input, output, proofing, lab.get());
}

// Exchanges every data member declared in cXForm; a new member needs a line here too, or it would
// stay behind with the wrong transform. The reference counts in the base class are not exchanged,
// since they belong to the objects and not to their content.
void cXForm::swap(cXForm& o) noexcept
{
    std::swap(flags, o.flags);
    std::swap(inputFormat, o.inputFormat);
    std::swap(outputFormat, o.outputFormat);
    std::swap(inputIsV4, o.inputIsV4);
    std::swap(outputIsV4, o.outputIsV4);
    std::swap(intent, o.intent);
    std::swap(proofingIntent, o.proofingIntent);
    std::swap(outputWhite, o.outputWhite);
    std::swap(inputSpace, o.inputSpace);
    std::swap(outputSpace, o.outputSpace);
    std::swap(routine, o.routine);
    std::swap(fromInput, o.fromInput);
    conversion.swap(o.conversion);
    proofConversion.swap(o.proofConversion);
    std::swap(toOutput, o.toOutput);
    inputLUT.swap(o.inputLUT);
    outputLUT.swap(o.outputLUT);
    gamutLUT.swap(o.gamutLUT);
    previewLUT.swap(o.previewLUT);
    deviceLink.swap(o.deviceLink);
    inputGamutLUT.swap(o.inputGamutLUT);
    inputShaper.swap(o.inputShaper);
    outputShaper.swap(o.outputShaper);
    smeltedShaper.swap(o.smeltedShaper);
    std::swap(inputPCS, o.inputPCS);
    std::swap(proofPCS, o.proofPCS);
    std::swap(outputPCS, o.outputPCS);
    std::swap(adaptationState, o.adaptationState);
    // These two travel together: the axes are only meant for the evaluator recorded beside them.
    std::swap(axes8, o.axes8);
    std::swap(axes8Eval, o.axes8Eval);
}

// Fills the tables or shapers and the stage pointers for the chosen tags. On false some members
// may already be set, and the constructor then clears `routine`.
bool cXForm::PickTransformRoutine(cProfile const& input, icTagSignature inputTag, cProfile const& output,
                                  icTagSignature outputTag, cProfile const* proofing)
{
    if (input.deviceClass == icSigNamedColorClass) return false;
    // Joining both shapers into one leaves out the connection space, so it is allowed only when
    // nothing has to happen there: no tables, no proof, no absolute intent and no requested black
    // point compensation.
    if (inputTag == kNoTag && outputTag == kNoTag && !proofing && intent != icAbsoluteColorimetric
        && inputSpace == icSigRgbData && outputSpace == icSigRgbData
        && !flags.testFlag(XForm_BlackPointCompensation)) {
        routine = &cXForm::DoMatrixShaper;
        cMatrixShaper::BuildNonePCS(input, output, smeltedShaper);
        if (!smeltedShaper.IsBuilt()) {
            qCritical("Unable to smelt shaper-matrix, required tags missing");
            return false;
        }
        inputPCS = outputPCS = cConversion::XYZRelative;
        return true;
    }
    // With a table, `inputPCS` stays as the profile header gave it, because the table's results
    // are in that encoding; a shaper yields XYZ, so the other branch overrides the mode. The
    // output side works the same way.
    if (inputTag != kNoTag) {
        fromInput = &cXForm::LUTtoPCS;
        if (!CopyTable(input, inputTag, inputLUT)) {
            qCritical("Profile is unsuitable for input");
            return false;
        }
    } else {
        fromInput = &cXForm::ShaperMatrixToPCS;
        cMatrixShaper::BuildToPCS(input, inputShaper);
        inputPCS = cConversion::XYZRelative;
        if (!inputShaper.IsBuilt()) {
            qCritical("Profile is unsuitable for input");
            return false;
        }
    }
    if (outputTag == kNoTag) {
        toOutput = &cXForm::PCStoShaperMatrix;
        cMatrixShaper::BuildFromPCS(output, outputShaper);
        outputPCS = cConversion::XYZRelative;
        if (!outputShaper.IsBuilt()) {
            qCritical("Profile is unsuitable for output");
            return false;
        }
    } else {
        toOutput = &cXForm::PCStoLUT;
        if (!CopyTable(output, outputTag, outputLUT)) {
            qCritical("Profile is unsuitable for output");
            return false;
        }
    }
    return true;
}

// Prepares the preview and gamut tables for a proofing profile, which must not be null on entry.
void cXForm::CreateProof(cProfile const*& proofing, icTagSignature& outputTag, cProfile const* lab)
{
    if (flags.testFlag(XForm_SoftProofing)) {
        // When soft proofing, the last leg runs from the proof to the output device, so its table
        // follows the proofing intent instead of the transform's own.
        outputTag = PCS2Device(proofingIntent);
        proofPCS = cConversion::LabRelative;
        previewLUT.ComputeSoftProof(proofing, intent, lab);
        if (!previewLUT.IsValid()) {
            // The computed preview failed, so the profile's own preview table is tried: first the
            // intent's, then the perceptual one. Its encoding follows the proofing profile's PCS,
            // hence the new `proofPCS`.
            icTagSignature tag = kNoTag;
            if (proofing->HasTag(Preview(intent))) tag = Preview(intent);
            else if (intent != icPerceptual && !proofing->tags.empty() && proofing->HasTag(icSigPreview0Tag))
                tag = icSigPreview0Tag;
            if (tag != kNoTag && CopyTable(*proofing, tag, previewLUT)) {
                proofPCS = PCSMode(*proofing);
            } else {
                qCritical("Sorry, the proof profile has not previewing capabilities\n");
                proofing = nullptr;
            }
        }
    }
    // `proofing` is tested again because the block above may have cleared it. The table is made
    // here only without precalculation, where DoNormal checks the gamut of each pixel itself.
    if (proofing && flags.testFlag(XForm_GamutCheck) && flags.testFlag(XForm_NoPrecalc)) {
        proofPCS = cConversion::LabRelative;
        gamutLUT.ComputeGamutWithInput(nullptr, proofing, intent, lab);
        if (!gamutLUT.IsValid() && !CopyTable(*proofing, icSigGamutTag, gamutLUT))
            qCritical("Sorry, the proof profile has not gamut checking capabilities\n");
    }
}

// Sets up one conversion from input PCS to output PCS or, with a usable preview or gamut table,
// two that meet in the proof's PCS. `bpc` is only a request, which the rules below may change.
void cXForm::TakeConversionRoutines(cProfile const& input, cProfile const& output, cProfile const* proofing,
                                    cProfile const* lab, bool bpc)
{
    sProfileValues in(input), out(output);
    if (proofing && (previewLUT.IsValid() || gamutLUT.IsValid())) {
        sProfileValues proof(*proofing);
        if (bpc) {
            DetectBlackPoint(proof.black, *proofing, intent, false, lab);
            DetectBlackPoint(in.black, input, intent, false, lab);
            DetectBlackPoint(out.black, output, intent, false, lab);
            if (SameXYZ(in.black, proof.black)) bpc = false;
        }
        conversion.CalcEvaluator(intent == icAbsoluteColorimetric, inputPCS, in.black, in.white, in.illuminant,
                                 in.adaptation, proofPCS, proof.black, proof.white, proof.illuminant,
                                 proof.adaptation, bpc, adaptationState);
        // The second leg follows the proofing intent and never compensates the black point; any
        // compensation is done in the first leg.
        proofConversion.CalcEvaluator(proofingIntent == icAbsoluteColorimetric, proofPCS, proof.black, proof.white,
                                      proof.illuminant, proof.adaptation, outputPCS, out.black, out.white,
                                      out.illuminant, out.adaptation, false, 0.0f);
        return;
    }
    // The order of these rules decides: absolute colorimetric turns compensation off, a version 4
    // profile on either side turns it on for perceptual and saturation even if not requested, and
    // a device link turns it off last. For example, perceptual from version 2 to version 4 without
    // the flag ends up with it on, unless the detected blacks are equal.
    if (intent == icAbsoluteColorimetric) bpc = false;
    if ((intent == icPerceptual || intent == icSaturation) && (inputIsV4 || outputIsV4)) bpc = true;
    if (input.deviceClass == icSigLinkClass || output.deviceClass == icSigLinkClass) bpc = false;
    if (bpc) {
        DetectBlackPoint(in.black, input, intent, false, lab);
        DetectBlackPoint(out.black, output, intent, false, lab);
        if (SameXYZ(in.black, out.black)) bpc = false;
    }
    conversion.CalcEvaluator(intent == icAbsoluteColorimetric, inputPCS, in.black, in.white, in.illuminant,
                             in.adaptation, outputPCS, out.black, out.white, out.illuminant, out.adaptation, bpc,
                             adaptationState);
}

void cXForm::WriteOutputWhite(unsigned short* out) const
{
    const int n = ChannelsOf(outputSpace);
    // The limit of 16 is the length of kZeroWhite, so the fallback white is never read past its
    // end.
    for (int k = 0; k < n && k < 16; ++k) out[k] = outputWhite[k];
}

void cXForm::DoNormal(unsigned short const* in, unsigned short* out) const
{
    // Sized for the largest table and zeroed, so channels that a stage doesn't write read as 0.
    unsigned short a[cLUT::kMaxChannels] = {};
    unsigned short b[cLUT::kMaxChannels] = {};
    // Converts a in place; false when the result is white, which is then written out as it is.
    auto convert = [&](const cConversion& c) {
        c.Eval(a, b);
        // White in the connection space ends the pixel at once, skipping the gamut check, the
        // preview and the output stage, so that it comes out as exactly the output space's white.
        if (b[0] == 0xFFFF && b[1] == 0xFFFF && b[2] == 0xFFFF) {
            WriteOutputWhite(out);
            return false;
        }
        // Connection-space colours have three channels, so the rest of `a` is left alone.
        a[0] = b[0];
        a[1] = b[1];
        a[2] = b[2];
        return true;
    };
    (this->*fromInput)(in, a);
    // Without an evaluator the colour passes on unchanged.
    if (conversion.HasEvaluator() && !convert(conversion)) return;
    if (gamutLUT.IsValid()) {
        gamutLUT.Eval(a, b);
        // Any nonzero first channel counts as out of gamut. Four words are written whatever the
        // output space, so `out` must hold at least four even for RGB or gray.
        if (b[0] != 0) {
            out[0] = out[1] = out[2] = kGamutAlarm;
            out[3] = 0;
            return;
        }
    }
    // The preview table takes and returns colours in the proof's PCS, which is where the second
    // conversion starts.
    if (previewLUT.IsValid()) {
        previewLUT.Eval(a, b);
        a[0] = b[0];
        a[1] = b[1];
        a[2] = b[2];
    }
    if (proofConversion.HasEvaluator() && !convert(proofConversion)) return;
    (this->*toOutput)(a, out);
}

void cXForm::DoMatrixShaper(unsigned short const* in, unsigned short* out) const
{
    smeltedShaper.Eval(in, out);
}

// This and the three stage routines after it share the Routine signature, so `fromInput` and
// `toOutput` can point at them: the choice between table and shaper is made once at construction,
// not for each pixel.
void cXForm::LUTtoPCS(unsigned short const* in, unsigned short* out) const
{
    inputLUT.Eval(in, out);
}

void cXForm::ShaperMatrixToPCS(unsigned short const* in, unsigned short* out) const
{
    inputShaper.Eval(in, out);
}

void cXForm::PCStoLUT(unsigned short const* in, unsigned short* out) const
{
    outputLUT.Eval(in, out);
}

void cXForm::PCStoShaperMatrix(unsigned short const* in, unsigned short* out) const
{
    outputShaper.Eval(in, out);
}

// ---- the engine's one-off processor ------------------------------------------------------------

cInternalProcessing::cInternalProcessing(cXForm const* transform)
    : cProcessing(transform), tDynamicProcessor(transform->inputFormat, transform->outputFormat)
{
}

// Takes the pixel formats from the caller, so rows can be laid out differently from the
// transform's own `inputFormat` and `outputFormat`.
cInternalProcessing::cInternalProcessing(cXForm const* transform, unsigned inputCode, unsigned outputCode)
    : cProcessing(transform), tDynamicProcessor(inputCode, outputCode)
{
}

void cInternalProcessing::Process(const void* src, void* dst, int count) const
{
    _Do(src, dst, count, transform);
}

}  // namespace Nemro::CMM
