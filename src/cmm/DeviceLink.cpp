// Precalculated device links: the whole per-pixel pipeline of a transform sampled into one
// grid, the black-preserving CMYK link, the white fix-up, the choice of the grid routine, and
// transforms made from device-link profiles.
#include <utility>

#include <QtGlobal>

#include "cmm/ColorFormat.h"
#include "cmm/GammaTable.h"
#include "cmm/InternalProcessing.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"

namespace Nemro::CMM {

namespace {

// Sample codes of the helper transforms below: four 16-bit CMYK words and three 16-bit Lab words.
constexpr unsigned kLinkCmyk16 = 0x80022;
constexpr unsigned kLinkLab16 = 0x4001A;

// Grid callback: cargo is the processor handed to Sample3DGrid, and each node is run through it as
// a single pixel.
int SampleDeviceLinkNode(uint16_t const* in, uint16_t* out, void* cargo)
{
    static_cast<cProcessing const*>(cargo)->Process(in, out, 1);
    return 1;
}

// Cargo of SampleBlackOnlyNode. Both pointers are borrowed and must stay valid until Sample3DGrid
// returns.
struct sBlackOnly {
    cProcessing const* cmyk2cmyk;
    cGammaTable const* k;
};

int SampleBlackOnlyNode(uint16_t const* in, uint16_t* out, void* cargo)
{
    auto* c = static_cast<sBlackOnly*>(cargo);
    // A node without cyan, magenta and yellow keeps only black ink, with its amount taken from the
    // tone curve. Colour management alone could turn such a black into a mix of four inks. All
    // other nodes take the normal CMYK conversion.
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        // The interpolator is set up for exactly 256 entries, which is why
        // PrecalculateBlackPreservingDeviceLink rejects a curve of any other size.
        out[3] = cLinearIpol1D(256, 255).Eval016(in[3], c->k->table.data());
        return 1;
    }
    c->cmyk2cmyk->Process(in, out, 1);
    return 1;
}

// The black-ink-to-lightness curve of a CMYK profile: entry i is 65535 - L* (16-bit Lab) of the
// ink (0, 0, 0, K_i). Empty when the measuring transform cannot be built.
cGammaTable ComputeKToLstar(cProfile const* profile, int points, icRenderingIntent intent,
                            QFlags<eXForm_Flags> flags, cProfile const* lab)
{
    cGammaTable curve;
    cXForm xform(profile, kLinkCmyk16, lab, kLinkLab16, intent, flags, nullptr, icAbsoluteColorimetric);
    // At least two points are needed, since the step below divides by points - 1.
    if (!xform.IsValid() || points < 2) return curve;
    cInternalProcessing proc(&xform);
    curve.table.resize(size_t(points));
    for (int i = 0; i < points; ++i) {
        // Spreads the samples evenly over the full range. With 256 points the step is 257, so
        // entry 128 measures K = 32896 and entry 255 measures 65535.
        float k = float(i) * 65535.0f / float(points - 1);
        k = k < 0.0f ? k - 0.5f : k + 0.5f;
        const unsigned short ink[4] = {0, 0, 0, uint16_t(int32_t(k))};
        unsigned short labWords[4] = {};
        proc.Process(ink, labWords, 1);
        curve.table[size_t(i)] = uint16_t(65535 - labWords[0]);
    }
    return curve;
}

}  // namespace

// Tries the black-preserving link first and falls back to plain sampling when that leaves the link
// invalid. The order of the later steps matters: FixWhiteMisalignment patches deviceLink, so the
// link must be swapped in before it, and ChoosePrecalcRoutine comes last because it looks at the
// chosen grid routine and passes the patched grid on to the 8-bit tables.
void cXForm::Precalculate(cProfile const* input, cProfile const* output, cProfile const* proofing,
                          cProfile const* lab)
{
    cLUT link;
    if (inputSpace == icSigCmykData && outputSpace == icSigCmykData && flags.testFlag(XForm_PreserveBlack))
        PrecalculateBlackPreservingDeviceLink(link, input, output, lab, flags);
    if (!link.IsValid()) PrecalculateDeviceLink(link, flags);
    if (proofing && flags.testFlag(XForm_GamutCheck))
        inputGamutLUT.ComputeGamutWithInput(input, proofing, intent, lab);
    // Without a link there is nothing to evaluate, so the routine is cleared and deviceLink is
    // left as it was.
    if (!link.IsValid()) {
        routine = nullptr;
        qCritical("Cannot precalculate %d->%d channels transform!\n", int(PF_Channels(inputFormat)),
                  int(PF_Channels(outputFormat)));
        return;
    }
    if (inputSpace == icSigRgbData || inputSpace == icSigCmyData) link.SetTetrahedralCLUT(true);
    deviceLink.swap(link);
    if (intent != icAbsoluteColorimetric && !flags.testFlag(XForm_NoWhiteOnWhiteFixup))
        FixWhiteMisalignment(proofing);
    ChoosePrecalcRoutine();
}

void cXForm::PrecalculateDeviceLink(cLUT& result, QFlags<eXForm_Flags> f) const
{
    // The connection-space gamut alarm takes no part in the sampling. The transform is still
    // being built and not shared, so the table is moved out and back.
    cLUT& gamut = const_cast<cLUT&>(gamutLUT);
    cLUT parked;
    parked.swap(gamut);
    // Swaps the gamut table back when the scope ends, on an exception as well as on a normal
    // return.
    struct sRestore {
        cLUT& a;
        cLUT& b;
        ~sRestore() { a.swap(b); }
    } restore{parked, gamut};

    const int nIn = ChannelsOf(inputSpace), nOut = ChannelsOf(outputSpace);
    const int points = ReasonableGridpointsByColorspace(inputSpace, f);
    cLUT table(points, nIn, nOut, false);
    // 16-bit samples with no colour space: the node values pass to the routine unchanged.
    cInternalProcessing proc(this, unsigned(nIn % 16) * 8 + 2, unsigned(nOut % 16) * 8 + 2);
    // The input curves must exist before the grid is sampled, because the table flags passed to
    // Sample3DGrid tell it which curves are present.
    if (!f.testFlag(XForm_NoPrelinearization)) {
        cProcessing const* chain[1] = {&proc};
        table.ComputePrelinearizationTables(chain, 1);
    }
    table.Sample3DGrid(&SampleDeviceLinkNode, &proc, SamplerFlags(eSampler_Flags(table.flags & (LUT_TL1 | LUT_TL2))));
    result.swap(table);
}

// Each early return leaves result untouched, and Precalculate then builds the ordinary link
// instead.
void cXForm::PrecalculateBlackPreservingDeviceLink(cLUT& result, cProfile const* input, cProfile const* output,
                                                   cProfile const* lab, QFlags<eXForm_Flags> f) const
{
    // Indexed by the ICC intent number, 0 to 3; absolute colorimetric shares the table of relative
    // colorimetric. The tag is only checked for presence here, its contents are not used.
    static const icTagSignature device2pcs[4] = {icSigAToB0Tag, icSigAToB1Tag, icSigAToB2Tag, icSigAToB1Tag};
    const cLUT* outTable = output->Tag<cLUT>(device2pcs[intent]);
    if (!outTable || !outTable->IsValid()) return;
    cGammaTable k;
    BuildKToneCurve(k, input, output, lab, 256);
    if (k.table.size() != 256) return;
    // Of the caller's flags only black-point compensation is passed on. Precalculation is off and
    // the black-preserving flag is dropped, so this inner transform does not build a link of its
    // own.
    cXForm cmyk2cmyk(input, kLinkCmyk16, output, kLinkCmyk16, intent,
                     (f & XForm_BlackPointCompensation) | XForm_NoPrecalc, nullptr, icAbsoluteColorimetric);
    if (!cmyk2cmyk.IsValid()) return;
    cInternalProcessing proc(&cmyk2cmyk);
    const int points = ReasonableGridpointsByColorspace(inputSpace, f);
    cLUT table(points, 4, 4, false);
    sBlackOnly cargo{&proc, &k};
    if (!table.Sample3DGrid(&SampleBlackOnlyNode, &cargo, SamplerFlags())) return;
    result.swap(table);
}

// Measures lightness against black ink for both profiles and joins the two curves into one from
// input K to output K. An empty result means that black cannot be preserved.
void cXForm::BuildKToneCurve(cGammaTable& result, cProfile const* input, cProfile const* output,
                             cProfile const* lab, int points) const
{
    if (inputSpace != icSigCmykData || outputSpace != icSigCmykData) return;
    const cGammaTable in = ComputeKToLstar(input, points, intent, flags | XForm_NoPrecalc, lab);
    const cGammaTable out = ComputeKToLstar(output, points, intent, flags | XForm_NoPrecalc, lab);
    if (in.table.empty() || out.table.empty()) {
        result = cGammaTable();
        return;
    }
    result.Join(in, out);
    // A curve that reverses direction would make some darker inputs print lighter, so it is
    // discarded.
    if (!result.IsMonotonic()) result = cGammaTable();
}

// Forces the white of the input space to land exactly on the white of the output space, for
// example RGB white on paper without ink. Absolute intents, including an absolute proof, are
// excluded because there the tint of the paper has to remain visible.
bool cXForm::FixWhiteMisalignment(cProfile const* proofing)
{
    if (!deviceLink.IsValid() || intent == icAbsoluteColorimetric) return false;
    if (proofing && proofingIntent == icAbsoluteColorimetric) return false;
    unsigned short const* whiteIn = nullptr;
    unsigned short const* whiteOut = nullptr;
    const int nIn = EndPointsBySpace(inputSpace, &whiteIn, nullptr);
    const int nOut = EndPointsBySpace(outputSpace, &whiteOut, nullptr);
    // A count of 0 means that the colour space has no known end points, so there is no node to
    // patch.
    if (nIn == 0 || nOut == 0) return false;
    deviceLink.PatchLUT(whiteIn, whiteOut, nOut, nIn);
    return true;
}

// Must run again whenever the table or its evaluators change. The gamut check comes first because
// its routine also evaluates the link. A table without curves may use a direct grid routine;
// everything else goes through DoPrecalc.
void cXForm::ChoosePrecalcRoutine()
{
    if (flags.testFlag(XForm_GamutCheck) && inputGamutLUT.IsValid()) {
        routine = &cXForm::DoPrecalGamutCheck;
    } else if (deviceLink.lutEval == &cLUT::EvalLUT_CLUT) {
        if (deviceLink.gridEval == &cIpol3D::Eval3Inputs) routine = &cXForm::DoPrecalc3Inputs;
        else if (deviceLink.gridEval == &cIpol3D::EvalTetrahedral16) routine = &cXForm::DoPrecalcTetra16;
        else routine = &cXForm::DoPrecalc;
    } else {
        routine = &cXForm::DoPrecalc;
    }
    // Tables from an earlier choice are dropped first, so Eval8 cannot use them with a different
    // link.
    axes8.reset();
    axes8Eval = nullptr;
    const bool curves = deviceLink.lutEval == &cLUT::EvalLUT_TL1_CLUT
                        || deviceLink.lutEval == &cLUT::EvalLUT_TL1_CLUT_XX<3, 3>;
    if (routine != &cXForm::DoPrecalGamutCheck && (curves || deviceLink.lutEval == &cLUT::EvalLUT_CLUT)
        && deviceLink.inputChannels == 3 && deviceLink.outputChannels == 3 && deviceLink.gridIpol.inputs == 3
        && deviceLink.gridIpol.outputs == 3) {
        uint16_t words[3][256];
        uint16_t const* rows[3] = {words[0], words[1], words[2]};
        for (int i = 0; i < 3; ++i)
            for (int v = 0; v < 256; ++v) {
                // Multiplying by 257 widens a byte to the full 16-bit range: 128 becomes 32896 and
                // 255 becomes 65535. The input curve is applied here once per byte value, so it
                // need not be evaluated per pixel.
                const uint16_t w = uint16_t(v * 257);
                words[i][v] = curves ? deviceLink.ipolTL1.Eval016(w, deviceLink.curvesTL1[i].table.data()) : w;
            }
        axes8 = std::make_unique<cIpol3D::sAxes8>();
        cIpol3D const& ip = deviceLink.gridIpol;
        // The grid is handed over only if its size matches the layout exactly.
        const bool whole = deviceLink.gridData.size() == cIpol3D::GridSamples(ip.samples, ip.inputs, ip.outputs);
        ip.MakeAxes8(rows, whole ? deviceLink.gridData.data() : nullptr, *axes8);
        // Remembered so that Eval8 can tell whether the link's evaluator has changed since the
        // tables were made.
        axes8Eval = deviceLink.lutEval;
    }
}

// Fast path for rows of 8-bit pixels. False means that nothing was written and the caller has to
// use the 16-bit routine; true with a count of 0 or less also writes nothing.
bool cXForm::Eval8(uint8_t const* src, int srcStep, int const srcPos[3], uint8_t* dst, int dstStep,
                   int const dstPos[3], int count) const
{
    if (!axes8 || deviceLink.lutEval != axes8Eval || deviceLink.gridEval != &cIpol3D::EvalTetrahedral16
        || (routine != &cXForm::DoPrecalc && routine != &cXForm::DoPrecalcTetra16))
        return false;
    if (count > 0)
        deviceLink.gridIpol.EvalTetrahedral8Row(*axes8, deviceLink.gridData.data(), src, srcStep, srcPos, dst, dstStep,
                                                dstPos, count);
    return true;
}

void cXForm::CreateDeviceLinkTransform(cProfile const& link, cProfile const* output, cProfile const* proofing)
{
    // A format whose colour space is 0 accepts any link; otherwise it must match the link's own
    // space. In a device link the header's connection-space field holds the output space.
    const unsigned inBits = PF_Space(inputFormat), outBits = PF_Space(outputFormat);
    if (inBits != 0 && inBits != unsigned(ColorSpace_ICC2CMM(link.colorSpace))) {
        qCritical("Device link is operating on wrong colorspace on input\n");
        return;
    }
    if (outBits != 0 && outBits != unsigned(ColorSpace_ICC2CMM(link.pcs))) {
        qCritical("Device link is operating on wrong colorspace on output\n");
        return;
    }
    if (proofing) qCritical("Proofing not supported on device link transforms\n");
    if (output) qCritical("Output Profile profile should be NULL, since this is a device-link transform\n");
    const cLUT* table = link.Tag<cLUT>(icSigAToB0Tag);
    if (!table || !table->IsValid()) {
        qCritical("Noncompliant device-link profile\n");
        return;
    }
    // Works on a copy, so later changes to deviceLink do not reach the profile's table.
    cLUT copy(*table);
    deviceLink.swap(copy);
    inputPCS = proofPCS = outputPCS = cConversion::eMode(-1);
    ChoosePrecalcRoutine();
    inputSpace = link.colorSpace;
    outputSpace = link.pcs;
    if (inputSpace == icSigCmyData || inputSpace == icSigRgbData) deviceLink.SetTetrahedralCLUT(true);
}

void cXForm::DoPrecalc(unsigned short const* in, unsigned short* out) const
{
    deviceLink.Eval(in, out);
}

// Reads the grid directly and skips any curves, so it is chosen only for a link that consists of
// the grid alone. The same holds for DoPrecalcTetra16.
void cXForm::DoPrecalc3Inputs(unsigned short const* in, unsigned short* out) const
{
    deviceLink.gridIpol.Eval3Inputs(in, out, deviceLink.gridData.data());
}

void cXForm::DoPrecalcTetra16(unsigned short const* in, unsigned short* out) const
{
    deviceLink.gridIpol.EvalTetrahedral16(in, out, deviceLink.gridData.data());
}

// A nonzero first gamut value marks the colour as out of gamut and replaces it with the alarm
// colour. That branch writes four words, so out needs room for four even when the output has three
// channels.
void cXForm::DoPrecalGamutCheck(unsigned short const* in, unsigned short* out) const
{
    unsigned short g[cLUT::kMaxChannels] = {};
    inputGamutLUT.Eval(in, g);
    if (g[0] != 0) {
        out[0] = out[1] = out[2] = kGamutAlarm;
        out[3] = 0;
        return;
    }
    deviceLink.Eval(in, out);
}

}  // namespace Nemro::CMM
